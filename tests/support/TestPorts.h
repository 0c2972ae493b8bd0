/*
 * Lets a test run one part of the game alone and watch or steer what that part asks of the rest.
 * The test sets the hooks it cares about and binds the object, and code in that scene then reaches
 * it through the scene's Ports. Calls without an answer pass through Call, which drops them when
 * the hook is empty. Calls with an answer try the hook first and otherwise give the base port's
 * answer or null. The two ad events run the other way: the code under test leaves handlers here
 * and the test raises them.
 */
#pragma once

// Every port of the game in one test double: each method calls the function of the same name
// when the test sets it, and falls back as the port does when nothing is bound otherwise. Bound
// into a test's own scene with BindTo.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/GamePorts.h"
#include "fleet/FleetPorts.h"
#include "platform/scene/Scene.h"
#include "station/StationPorts.h"

namespace dy::testing {

// A hook and its method differ only in the case of the first letter. Setting rewardIsLoaded to a
// lambda that returns true makes RewardIsLoaded answer true and leaves the other answers as they
// were. The methods look at their hook on each call, so a test can swap one halfway through.
class TestPorts : public SoundPort,
                  public MissionPort,
                  public RewardPort,
                  public AdPort,
                  public GuidancePort,
                  public FleetPort,
                  public DriftFieldPort,
                  public CameraPort,
                  public IconPort,
                  public DriftObjectPort,
                  public UnlockDetailPort {
 public:
  // Each line names its interface because the type of *this is TestPorts, which does not tell
  // which of its bases is meant. A port added to the base list needs its own line here, or scenes
  // will not find this object under it.
  void BindTo(Scene& scene) {
    Ports& p = scene.GetPorts();
    p.Bind<SoundPort>(*this);
    p.Bind<MissionPort>(*this);
    p.Bind<RewardPort>(*this);
    p.Bind<AdPort>(*this);
    p.Bind<GuidancePort>(*this);
    p.Bind<FleetPort>(*this);
    p.Bind<DriftFieldPort>(*this);
    p.Bind<CameraPort>(*this);
    p.Bind<IconPort>(*this);
    p.Bind<DriftObjectPort>(*this);
    p.Bind<UnlockDetailPort>(*this);
  }

  // Sounds.
  std::function<void()> getCheckSound, getCheck2Sound, getLotRewardSound, getSignInSound, getDriftSound, playMoneySound,
      getBackground, stopBackground;
  std::function<bool()> getSoundAudio;
  std::function<ClipPtr(ShipSound)> getShipClip;
  void GetCheckSound() override { Call(getCheckSound); }
  void GetCheck2Sound() override { Call(getCheck2Sound); }
  void GetLotRewardSound() override { Call(getLotRewardSound); }
  void GetSignInSound() override { Call(getSignInSound); }
  void GetDriftSound() override { Call(getDriftSound); }
  void PlayMoneySound() override { Call(playMoneySound); }
  void GetBackground() override { Call(getBackground); }
  void StopBackground() override { Call(stopBackground); }
  // The qualified SoundPort:: call skips virtual dispatch and reaches the base answer. Without the
  // qualifier the method would call itself without end. The other fallbacks to a base port rely on
  // the same thing.
  bool GetSoundAudio() override { return getSoundAudio ? getSoundAudio() : SoundPort::GetSoundAudio(); }
  ClipPtr GetShipClip(ShipSound sound) override {
    return getShipClip ? getShipClip(sound) : SoundPort::GetShipClip(sound);
  }

  // Missions and rewards.
  std::function<void(MissionType, int)> handleMissionData;
  // The amount, and what is to run when it is paid (the test pays it by calling that).
  std::function<void(int, std::function<void()>)> getCoinAnim;
  std::function<void()> setMoneyText;
  void HandleMissionData(MissionType type, int doneNum) override {
    if (handleMissionData) handleMissionData(type, doneNum);
  }
  // The hook gets the amount and the callback but not the source. Once it is set, nothing is paid
  // until the test runs onPaid, so a test can look at the state between the request and the
  // payment.
  void GetCoinAnim(int amount, MoneySource source, std::function<void()> onPaid) override {
    if (getCoinAnim) {
      getCoinAnim(amount, std::move(onPaid));
    } else {
      // With no hook the base port takes over the whole request, source included. Only one branch
      // runs, so onPaid is moved once.
      RewardPort::GetCoinAnim(amount, source, std::move(onPaid));
    }
  }
  void SetMoneyText() override { Call(setMoneyText); }

  // Ads. The two events keep their handlers here, for the test to raise.
  std::function<bool()> rewardIsLoaded, isNotAd, checkInterstitialAd, interstitialAdIsLoad, bannerIsLoaded;
  std::function<void(ShowAdType)> showRewardedAd;
  std::function<void()> showInterstitialAd;
  // The owner pointer serves only as a key for removal and is not followed here. An entry stays
  // until Remove is called with the same component.
  std::vector<std::pair<const Component*, std::function<void(bool)>>> refreshAdBtn;
  std::vector<std::pair<const Component*, std::function<void(ShowAdType)>>> rewardAdFinish;
  bool RewardIsLoaded() override { return rewardIsLoaded ? rewardIsLoaded() : AdPort::RewardIsLoaded(); }
  bool IsNotAd() override { return isNotAd ? isNotAd() : AdPort::IsNotAd(); }
  // Showing an ad does not finish it. A test that wants the reward to follow calls
  // RaiseRewardAdFinish itself, with the type it wants reported.
  void ShowRewardedAd(ShowAdType type) override { Call(showRewardedAd, type); }
  void AddRefreshAdBtn(Component& owner, std::function<void(bool)> handler) override {
    refreshAdBtn.emplace_back(&owner, std::move(handler));
  }
  void RemoveRefreshAdBtn(const Component& owner) override {
    // Takes out every handler of this owner, so one that registered twice is gone after a single
    // call. An owner that is not listed changes nothing.
    std::erase_if(refreshAdBtn, [&](const auto& e) { return e.first == &owner; });
  }
  void AddRewardAdFinish(Component& owner, std::function<void(ShowAdType)> handler) override {
    rewardAdFinish.emplace_back(&owner, std::move(handler));
  }
  void RemoveRewardAdFinish(const Component& owner) override {
    std::erase_if(rewardAdFinish, [&](const auto& e) { return e.first == &owner; });
  }
  void RaiseRefreshAdBtn(bool isLoaded) {
    // Handlers run in the order they were added, each from a copy of its entry. The list itself
    // must stay unchanged until the loop ends, because adding or erasing entries invalidates the
    // iterators of a vector.
    for (auto [owner, handler] : refreshAdBtn) handler(isLoaded);
  }
  void RaiseRewardAdFinish(ShowAdType type) {
    for (auto [owner, handler] : rewardAdFinish) handler(type);
  }
  bool CheckInterstitialAd() override {
    return checkInterstitialAd ? checkInterstitialAd() : AdPort::CheckInterstitialAd();
  }
  bool InterstitialAdIsLoad() override {
    return interstitialAdIsLoad ? interstitialAdIsLoad() : AdPort::InterstitialAdIsLoad();
  }
  void ShowInterstitialAd() override { Call(showInterstitialAd); }
  bool BannerIsLoaded() override { return bannerIsLoaded ? bannerIsLoaded() : AdPort::BannerIsLoaded(); }

  // The tutorial.
  std::function<void()> notifyNoviceDrift, notifyNoviceEnd;
  void NotifyNoviceDrift() override { Call(notifyNoviceDrift); }
  void NotifyNoviceEnd() override { Call(notifyNoviceEnd); }

  // The fleet, the drift field, the camera, as the station sees them.
  std::function<void(Node&)> insertGotoBuild, insertGotoFix, setAllSpaceshipSail;
  std::function<Node*(const std::string&)> createDesignatedSpaceship;
  std::function<void(Node*)> unlockSpaceship;
  std::function<void()> enableWreckage;
  std::function<void(Node&, Node&)> handOverConverter;
  std::function<Node*()> mainCameraParent;
  std::function<const IconData*()> icons;
  void InsertGotoBuild(Node& target) override { Call(insertGotoBuild, target); }
  void InsertGotoFix(Node& target) override { Call(insertGotoFix, target); }
  // With no hook the caller gets null, as if no ship could be made. A test that needs a ship
  // returns a node of its own.
  Node* CreateDesignatedSpaceship(const std::string& id) override {
    return createDesignatedSpaceship ? createDesignatedSpaceship(id) : nullptr;
  }
  // The pointer goes on as it came, so a hook has to expect null if its caller may pass it.
  void UnlockSpaceship(Node* spaceship) override { Call(unlockSpaceship, spaceship); }
  void SetAllSpaceshipSail(Node& nextLevel) override { Call(setAllSpaceshipSail, nextLevel); }
  void EnableWreckage() override { Call(enableWreckage); }
  void HandOverConverter(Node& from, Node& to) override { Call(handOverConverter, from, to); }
  Node* MainCameraParent() override { return mainCameraParent ? mainCameraParent() : nullptr; }
  std::function<void(glm::vec3, glm::vec3)> frameStation;
  void FrameStation(glm::vec3 center, glm::vec3 halfSize) override { Call(frameStation, center, halfSize); }
  const IconData* Icons() override { return icons ? icons() : nullptr; }

  // The drift object a ship collects, and the menus as the fleet sees them.
  std::function<void(Node&)> stopMove, stopObjectFlash, recycle, resetParentConverter;
  std::function<void()> openUnlockSpaceshipDetail;
  std::function<Node*()> unlockSpaceshipDetail;
  void StopMove(Node& object) override { Call(stopMove, object); }
  void StopObjectFlash(Node& object) override { Call(stopObjectFlash, object); }
  void Recycle(Node& object) override { Call(recycle, object); }
  void ResetParentConverter(Node& block) override { Call(resetParentConverter, block); }
  void OpenUnlockSpaceshipDetail() override { Call(openUnlockSpaceshipDetail); }
  Node* UnlockSpaceshipDetail() override { return unlockSpaceshipDetail ? unlockSpaceshipDetail() : nullptr; }

 private:
  template <class F, class... Args>
  static void Call(const F& f, Args&&... args) {
    // Calling an empty std::function throws std::bad_function_call, so this check is what lets a
    // test leave hooks unset. Forwarding keeps a Node& a reference, so the hook works on the
    // caller's node.
    if (f) f(std::forward<Args>(args)...);
  }
};

}  // namespace dy::testing
