/*
 * Registers the functions that fill collider, body and audio source components from template
 * fields. Each value falls back to what the component already holds, so absent fields keep its
 * defaults. Values out of range end the read with an error naming the field.
 */
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefab/EngineReaders.h"
#include "platform/prefab/PrefabLibrary.h"

namespace dy {

void RegisterPhysicsReaders(PrefabLibrary& library) {
  library.RegisterComponent<BoxCollider>("BoxCollider", [](BoxCollider& c, const PrefabFields& f) {
    c.center = f.Get("center", c.center);
    c.size = f.Get("size", c.size);
    // One negative component is enough to fail; a size of 0 is accepted, so flat boxes are
    // allowed.
    if (glm::any(glm::lessThan(c.size, glm::vec3(0.0f)))) f.Fail("size", "expected sizes of 0 or more");
    c.isTrigger = f.Get("isTrigger", c.isTrigger);
  });
  library.RegisterComponent<SphereCollider>("SphereCollider", [](SphereCollider& c, const PrefabFields& f) {
    c.center = f.Get("center", c.center);
    c.radius = f.Get("radius", c.radius);
    if (c.radius < 0.0f) f.Fail("radius", "expected a radius of 0 or more");
    c.isTrigger = f.Get("isTrigger", c.isTrigger);
  });
  library.RegisterComponent<Rigidbody>(
      "Rigidbody", [](Rigidbody& c, const PrefabFields& f) { c.isKinematic = f.Get("isKinematic", c.isKinematic); });
}

void RegisterAudioReaders(PrefabLibrary& library) {
  library.RegisterComponent<AudioSource>("AudioSource", [](AudioSource& c, const PrefabFields& f) {
    // An absent field gives null, and the source then keeps the clip it has.
    if (auto clip = f.GetClip("clip")) c.SetClip(std::move(clip));
    const float volume = f.Get("volume", c.GetVolume());
    // Checked before the setter, so a bad volume is reported instead of reaching the source.
    if (volume < 0.0f || volume > 1.0f) f.Fail("volume", "expected a volume from 0 to 1");
    c.SetVolume(volume);
    c.SetLoop(f.Get("loop", c.GetLoop()));
    c.SetMute(f.Get("mute", c.GetMute()));
    c.playOnEnable = f.Get("playOnEnable", c.playOnEnable);
    c.SetChannel(f.Enum("channel", {{"sound", AudioChannel::Sound}, {"music", AudioChannel::Music}}, c.GetChannel()));
    c.SetSpatial(f.Get("spatial", c.IsSpatial()));
    const float minDistance = f.Get("minDistance", c.GetMinDistance());
    // Unlike the collider sizes, 0 is refused here.
    if (minDistance <= 0.0f) f.Fail("minDistance", "expected a distance above 0");
    c.SetMinDistance(minDistance);
  });
}

}  // namespace dy
