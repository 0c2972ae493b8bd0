#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drift/DriftObjectFixture.h"

namespace dy::testing {
namespace {

class Converter : public DriftWorld {
 protected:
  void SetUp() override { converter = &MakeConverter(); }

  // A carried wreckage piece dropped into the converter's trigger.
  Node& Deliver() {
    Node& piece = SpawnDrift(DriftType::Wreckage);
    Drift(piece).BeCollected();
    Drift(piece).StopMove();
    Run(kFrame);
    piece.SetPosition(converter->GetNode().GetPosition() + glm::vec3(0, 3.6f, 0));
    Run(kFrame);
    return piece;
  }

  void Click() { converter->GetCanvas()->Find("Btn")->GetComponent<Button>()->onClick.Invoke(); }
  void PickUp() { DriftObjects().ResetParentConverter(*converter->GetResource()); }

  ConverterController* converter = nullptr;
};

TEST_F(Converter, FindsItsPlacesAndStartsIdle) {
  EXPECT_EQ(converter->GetOutputPos(), converter->GetNode().Find("Output"));
  EXPECT_EQ(converter->GetEndPos(), converter->GetNode().Find("End"));
  EXPECT_EQ(converter->GetCanvas(), converter->GetNode().Find("Canvas"));
  EXPECT_EQ(converter->QueueNum(), 0);
  EXPECT_FALSE(converter->IsRun());
  EXPECT_FALSE(converter->IsCollectShown());
  EXPECT_EQ(converter->GetResource(), nullptr);
}

TEST_F(Converter, ThreePiecesInARowGiveOneBlockAndAQueueOfTwo) {
  for (int i = 0; i < 3; ++i) Deliver();
  EXPECT_EQ(converter->QueueNum(), 2);
  EXPECT_TRUE(converter->IsRun());
  EXPECT_EQ(ObjectPool::Instance().CountAlive("ResourceBlock"), 1);
  Node* block = converter->GetResource();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetParent(), converter->GetOutputPos());
  EXPECT_NEAR(glm::length(block->GetLocalPosition()), 0.0f, 1e-4f);
  EXPECT_EQ(block->GetComponent<MeteoriteStackController>()->GetParentConverter(), converter);
  // The block is made inside the converter's trigger and is not swallowed by it.
  Run(5.0f);
  EXPECT_TRUE(block->IsActiveSelf());
  EXPECT_EQ(ObjectPool::Instance().CountAlive("ResourceBlock"), 1);
}

TEST_F(Converter, TheBlockWaitsTwoSecondsSlidesForTwoAndAHalfThenTheButtonShows) {
  enum class Where { AtOutput, OnTheWay, AtEnd };
  struct Case {
    float seconds;
    bool shown;
    Where where;
  };
  const Case cases[] = {{1.9f, false, Where::AtOutput}, {4.4f, false, Where::OnTheWay}, {4.6f, true, Where::AtEnd}};
  Deliver();
  Node* block = converter->GetResource();
  ASSERT_NE(block, nullptr);
  const glm::vec3 start = converter->GetOutputPos()->GetPosition();
  const glm::vec3 end = converter->GetEndPos()->GetPosition();
  float elapsed = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Run(c.seconds - elapsed);
    elapsed = c.seconds;
    EXPECT_EQ(converter->IsCollectShown(), c.shown);
    const float fromStart = glm::distance(block->GetPosition(), start);
    const float fromEnd = glm::distance(block->GetPosition(), end);
    switch (c.where) {
      case Where::AtOutput:
        EXPECT_NEAR(fromStart, 0.0f, 1e-3f);
        break;
      case Where::OnTheWay:
        EXPECT_GT(fromStart, 0.1f);
        EXPECT_GT(fromEnd, 0.001f);
        break;
      case Where::AtEnd:
        EXPECT_NEAR(fromEnd, 0.0f, 1e-3f);
        break;
    }
  }
}

TEST_F(Converter, ACollectClickHidesTheButtonAtOnceAndTheBlockStaysAtTheEnd) {
  Deliver();
  Run(5.0f);
  ASSERT_TRUE(converter->IsCollectShown());
  Click();
  EXPECT_FALSE(converter->IsCollectShown());
  EXPECT_EQ(checkSounds, 1);
  EXPECT_TRUE(converter->IsRun());
  Run(3.0f);
  Node* block = converter->GetResource();
  EXPECT_NEAR(glm::distance(block->GetPosition(), converter->GetEndPos()->GetPosition()), 0.0f, 1e-3f);
  EXPECT_FALSE(converter->IsCollectShown());
}

TEST_F(Converter, APickUpStartsTheNextBlockOnlyWhileWreckageIsQueued) {
  struct Case {
    int delivered;
    bool nextBlock;
    int queueAfter;
  };
  const Case cases[] = {{1, false, 0}, {2, true, 0}, {3, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delivered);
    for (int i = 0; i < c.delivered; ++i) Deliver();
    Run(5.0f);
    Click();
    Node* first = converter->GetResource();
    // The ship has the block: it is no longer under the converter.
    first->SetParent(nullptr);
    PickUp();
    EXPECT_EQ(converter->IsRun(), c.nextBlock);
    EXPECT_EQ(converter->QueueNum(), c.queueAfter);
    Run(5.0f);
    EXPECT_EQ(converter->IsCollectShown(), c.nextBlock);
    ObjectPool::Instance().UnSpawn(first);
    if (c.nextBlock) {
      EXPECT_NE(converter->GetResource(), first);
      Click();
      converter->GetResource()->SetParent(nullptr);
      ObjectPool::Instance().UnSpawn(converter->GetResource());
      converter->Reset();
    }
    while (converter->QueueNum() > 0 || converter->IsRun()) {
      ObjectPool::Instance().UnSpawn(converter->GetResource());
      converter->Reset();
    }
  }
}

TEST_F(Converter, ResetWithAnEmptyQueueStaysIdleWithNoButton) {
  converter->Reset();
  Run(5.0f);
  EXPECT_FALSE(converter->IsRun());
  EXPECT_FALSE(converter->IsCollectShown());
  EXPECT_EQ(converter->GetResource(), nullptr);
  EXPECT_EQ(converter->QueueNum(), 0);
}

// A piece shrinking on its way in can slip out of the trigger and touch it again: still one piece.
// The same node back from the pool later is a new piece.
TEST_F(Converter, APieceThatTouchesTheTriggerTwiceCountsOnce) {
  converter->resourceTemplate = nullptr;  // keep every piece in the queue, where it can be counted
  Node& piece = Deliver();
  const glm::vec3 inside = piece.GetPosition();
  piece.SetPosition(inside + glm::vec3(0, 100, 0));
  Run(kFrame);
  piece.SetPosition(inside);
  Run(kFrame);
  EXPECT_EQ(converter->QueueNum(), 1);

  Run(1.0f);  // shrunk away and back in the pool
  ASSERT_FALSE(piece.IsActiveSelf());
  Node& again = Deliver();
  ASSERT_EQ(&again, &piece) << "the pool hands the same node out again";
  EXPECT_EQ(converter->QueueNum(), 2);
}

TEST_F(Converter, CountsOnlyWreckage) {
  for (DriftType type : {DriftType::Meteorite, DriftType::MaterialTank}) {
    Node& node = SpawnDrift(type);
    Drift(node).StopMove();
    Run(kFrame);
    node.SetPosition(converter->GetNode().GetPosition() + glm::vec3(0, 3.6f, 0));
    Run(kFrame);
  }
  EXPECT_EQ(converter->QueueNum(), 0);
  EXPECT_FALSE(converter->IsRun());
}

TEST_F(Converter, WithoutABlockTemplateThePiecesWaitInTheQueue) {
  converter->resourceTemplate = nullptr;
  Deliver();
  Deliver();
  EXPECT_EQ(converter->QueueNum(), 2);
  EXPECT_FALSE(converter->IsRun());
  converter->resourceTemplate = &TemplateOf(DriftType::MeteoriteStack);
  converter->HandleConverter();
  EXPECT_TRUE(converter->IsRun());
  EXPECT_EQ(converter->QueueNum(), 1);
}

// Every level model of the converter building carries a converter; only the one the station
// names works. A piece that reaches the others is left to the working one, and with none working
// no converter takes it (a ship still carrying it delivers it at its drop point).
TEST_F(Converter, OnlyTheStationsConverterTakesWreckage) {
  ConverterController& next = MakeConverter(converter->GetNode().GetPosition());
  BuildingsManager& station = MakeStation(&next);
  Deliver();
  Run(1.0f);
  EXPECT_TRUE(next.IsRun());
  EXPECT_EQ(next.QueueNum(), 0);
  EXPECT_FALSE(converter->IsRun());
  EXPECT_EQ(converter->QueueNum(), 0);
  EXPECT_EQ(ObjectPool::Instance().CountAlive("ResourceBlock"), 1);

  station.SetConverter(nullptr);
  Node& piece = Deliver();
  Run(1.0f);
  EXPECT_TRUE(piece.IsActiveSelf());
  EXPECT_EQ(piece.GetLocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(next.QueueNum(), 0);
  EXPECT_EQ(converter->QueueNum(), 0);
}

// When a new level of the converter settles in place, the work of the old one passes to it: the
// wreckage still queued, and the block it made with its state (sliding out, waiting with its
// button, or already fetched). The old level is left idle with nothing shown; the block answers
// to the new one when a ship picks it up.
TEST_F(Converter, AnUpgradeHandsTheQueueAndTheBlockToTheNewLevel) {
  enum class Stage { Queued, Sliding, Waiting, Fetching };
  struct Case {
    const char* name;
    Stage stage;
    bool shownAfter;  // the new level's button, once the block has slid out
  } cases[] = {{"queued only", Stage::Queued, true},
               {"sliding out", Stage::Sliding, true},
               {"waiting with its button", Stage::Waiting, true},
               {"fetched by a ship", Stage::Fetching, false}};
  Destroy(&converter->GetNode());  // each case makes its own pair
  Run(kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Apart, so that a piece delivered to the old level cannot touch the new one (with no station
    // to name one, both work); a block that changes hands ends at the new level's "End".
    ConverterController& old = MakeConverter();
    ConverterController& next = MakeConverter({-50.0f, 0.0f, 30.0f});
    if (c.stage == Stage::Queued) old.resourceTemplate = nullptr;
    converter = &old;
    Deliver();
    Deliver();
    if (c.stage == Stage::Sliding) Run(1.0f);
    if (c.stage == Stage::Waiting || c.stage == Stage::Fetching) Run(5.0f);
    if (c.stage == Stage::Fetching) Click();
    Node* block = old.GetResource();

    ConverterController::HandOver(old.GetNode(), next.GetNode());

    EXPECT_FALSE(old.IsRun());
    EXPECT_EQ(old.QueueNum(), 0);
    EXPECT_EQ(old.GetResource(), nullptr);
    EXPECT_FALSE(old.IsCollectShown());
    EXPECT_TRUE(next.IsRun());
    EXPECT_EQ(next.QueueNum(), 1);
    if (c.stage == Stage::Queued) {
      block = next.GetResource();
    } else {
      EXPECT_EQ(next.GetResource(), block);
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetComponent<MeteoriteStackController>()->GetParentConverter(), &next);
    EXPECT_EQ(ObjectPool::Instance().CountAlive("ResourceBlock"), 1);
    Run(5.0f);
    EXPECT_EQ(next.IsCollectShown(), c.shownAfter);
    EXPECT_FALSE(old.IsCollectShown());
    EXPECT_NEAR(glm::distance(block->GetPosition(), next.GetEndPos()->GetPosition()), 0.0f, 1e-3f);

    // The ship picks the block up: the new level goes on with the queued piece.
    block->SetParent(nullptr);
    DriftObjects().ResetParentConverter(*block);
    EXPECT_TRUE(next.IsRun());
    EXPECT_EQ(next.QueueNum(), 0);
    EXPECT_NE(next.GetResource(), block);
    EXPECT_FALSE(old.IsRun());

    ObjectPool::Instance().UnSpawn(block);
    ObjectPool::Instance().UnSpawn(next.GetResource());
    Destroy(&old.GetNode());
    Destroy(&next.GetNode());
    Run(kFrame);
  }
}

}  // namespace
}  // namespace dy::testing
