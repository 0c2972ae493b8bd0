/*
 * Asks the particle system for a stop callback at start and deactivates the node when that
 * callback arrives.
 */
#include "ui/ParticleSystemStatus.h"

namespace dy {

void ParticleSystemStatus::Start() {
  ps = GetNode().GetComponent<ParticleSystem>();
  if (!ps) return;
  mainModule = &ps->main;
  mainModule->stopAction = ParticleStopAction::Callback;
}

void ParticleSystemStatus::OnParticleSystemStopped() { GetNode().SetActive(false); }

}  // namespace dy
