// The sprite box's update batch: the same calls with and without a batch leave the same
// pixels on the form and on the screen and raise the same events in the same order, on flat
// and perspective stages; the batch shows its work as one update; and the areas it composes.
#include "tavistel/toolkit/RedrawAreas.h"
#include "tests/toolkit/StageFixture.h"

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>

namespace tav::stagetest {
namespace {

constexpr int FormWidth = 160;
constexpr int FormHeight = 120;
const TRect BoxBounds = Rect(6, 4, 152, 114);

// One stage of two that take the same calls: a form at Left on the screen with a box whose
// picture is a pattern, and sprites of three frames each (of different sizes, with
// transparent pixels) that log their events.
struct TTwinStage {
    TForm* Form = nullptr;
    TSpriteBox* Box = nullptr;
    std::vector<TSprite*> Sprites;
    std::vector<std::string> Events;
    int Left = 0;
};

std::unique_ptr<TBitmap> Pattern(int Width, int Height) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    TBitmapImage& image = picture->MutableImage();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.Pixels[image.Offset(x, y)] =
                static_cast<std::uint32_t>((x * 37) ^ (y * 91)) & 0x3F7F5F;
    picture->Changed();
    return picture;
}

class StageBatchTest : public StageTest {
protected:
    // Two identical stages side by side; Perspective turns their perspective on. Sprites
    // without hit tests look nothing up while they move.
    void MakeTwins(bool Perspective, int SpriteCount, bool HitTests = true) {
        const std::vector<std::unique_ptr<TBitmap>> frames = [] {
            std::vector<std::unique_ptr<TBitmap>> list;
            list.push_back(PictureOf({".rr.", "rbbr", "rbbr", ".rr."}));
            list.push_back(PictureOf({"gggggg.", "g.....g", "gyyyyyg", "g.....g", "gggggg."}));
            list.push_back(PictureOf({"bw", "wb", "b.", ".b", "yy", "y."}));
            return list;
        }();
        auto picture = Pattern(BoxBounds.Width(), BoxBounds.Height());
        for (TTwinStage* stage : {&plain, &batched}) {
            stage->Left = stage == &plain ? 0 : FormWidth;
            stage->Form = MakeForm(FormWidth, FormHeight);
            stage->Form->SetBounds(stage->Left, 0, FormWidth, FormHeight);
            stage->Box = MakeBox(stage->Form, BoxBounds);
            stage->Box->Picture().SetGraphic(picture.get());
            TThreeD& threeD = stage->Box->ThreeD();
            threeD.SetEnabled(Perspective);
            threeD.SetXDis(70);
            threeD.SetYDis(50);
            threeD.SetZDis(100);
            threeD.SetDiaF(100);
            for (int i = 0; i < SpriteCount; ++i) {
                TSprite* sprite =
                    MakeSprite(stage->Form, {frames[0].get(), frames[1].get(), frames[2].get()});
                sprite->SetName("s" + std::to_string(i));
                sprite->SetSpriteBox(stage->Box);
                if (HitTests) sprite->SetHitTest(i % 3 == 0 ? THitTest::htPixel : THitTest::htRect);
                std::vector<std::string>& log = stage->Events;
                sprite->OnMove = [&log, i](TObject*, int& X, int& Y) {
                    log.push_back("move " + std::to_string(i) + " " + std::to_string(X) + "," +
                                  std::to_string(Y));
                };
                sprite->OnHit = [&log, i](TObject*, TSprite* Whom) {
                    log.push_back("hit " + std::to_string(i) + " " + Whom->Name());
                };
                stage->Sprites.push_back(sprite);
            }
        }
        Pump();
    }

    // The same random call on sprite I of both stages.
    void RandomCall(std::mt19937& Random, bool Perspective) {
        auto between = [&](int Low, int High) {
            return std::uniform_int_distribution<int>(Low, High)(Random);
        };
        const auto i =
            static_cast<std::size_t>(between(0, static_cast<int>(plain.Sprites.size()) - 1));
        const int kind = between(0, 9);
        // Most places lie in the box's upper left, where the sprites often meet.
        const bool crowd = between(0, 3) != 0;
        const int x = crowd ? between(-6, 40) : between(-12, BoxBounds.Width() + 4);
        const int y = crowd ? between(-6, 30) : between(-12, BoxBounds.Height() + 4);
        const int step = between(-6, 6);
        const int z = Perspective ? between(-40, 80) : between(0, 9);
        const int frame = between(0, 2);
        const bool flag = between(0, 3) != 0;
        for (TTwinStage* stage : {&plain, &batched}) {
            TSprite& s = *stage->Sprites[i];
            switch (kind) {
            case 0:
                s.Place(x, y, z, frame, flag);
                break;
            case 1:
            case 2:
                s.SetX(s.GetX() + step);
                break;
            case 3:
                s.SetY(s.GetY() + step);
                break;
            case 4:
                s.SetZ(z);
                break;
            case 5:
                s.SetVisible(!s.Visible());
                break;
            case 6:
                s.SetFrameIndex(frame);
                break;
            case 7:
                s.SetMirrorX(!s.MirrorX());
                break;
            case 8:
                s.SetMirrorY(!s.MirrorY());
                break;
            default:
                s.Redraw();
                break;
            }
        }
    }

    // Where the two stages differ: on their forms, and on the screen.
    std::string Differences() {
        std::ostringstream out;
        int count = 0;
        const PixelBuffer& screen = System.Screen().Pixels();
        for (int y = 0; y < FormHeight; ++y)
            for (int x = 0; x < FormWidth; ++x) {
                const bool formDiffers =
                    plain.Form->Canvas().Pixel(x, y) != batched.Form->Canvas().Pixel(x, y);
                const bool screenDiffers = screen.At(x, y) != screen.At(FormWidth + x, y);
                if ((formDiffers || screenDiffers) && count++ < 5)
                    out << " (" << x << "," << y << ")" << (formDiffers ? " form" : "")
                        << (screenDiffers ? " screen" : "");
            }
        if (count) out << ", " << count << " pixels in all";
        return out.str();
    }

    void ExpectTheSameAfterRandomBatches(bool Perspective, unsigned Seed) {
        MakeTwins(Perspective, 14);
        std::mt19937 random(Seed);
        for (int round = 0; round < 200; ++round) {
            const int calls =
                std::uniform_int_distribution<int>(1, round % 3 == 0 ? 40 : 4)(random);
            {
                TSpriteBox::TUpdateBatch batch(*batched.Box);
                for (int call = 0; call < calls; ++call) RandomCall(random, Perspective);
            }
            ASSERT_EQ(plain.Events, batched.Events) << "round " << round;
            ASSERT_EQ(Differences(), "") << "round " << round;
        }
        // The calls moved, hid, mirrored, scaled and sorted sprites, and they met.
        const auto count = [&](std::string_view Prefix) {
            return std::count_if(plain.Events.begin(), plain.Events.end(),
                                 [&](const std::string& e) { return e.starts_with(Prefix); });
        };
        EXPECT_GT(count("move"), 800);
        EXPECT_GT(count("hit"), 100) << count("move");
    }

    TTwinStage plain, batched;
};

TEST_F(StageBatchTest, BatchedCallsLeaveThePixelsAndEventsOfUnbatchedOnes) {
    ExpectTheSameAfterRandomBatches(false, 21);
}

TEST_F(StageBatchTest, BatchedCallsLeaveThePixelsAndEventsOfUnbatchedOnesInPerspective) {
    ExpectTheSameAfterRandomBatches(true, 22);
}

// Without hit tests nothing is looked up between the moves of a batch: batches that move most
// sprites, over each other and at equal depths, or only a few, leave the unbatched pixels.
TEST_F(StageBatchTest, BatchesOfManyMovesWithoutLookupsLeaveThePixelsOfUnbatchedOnes) {
    MakeTwins(false, 24, false);
    std::mt19937 random(23);
    auto between = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    // Crowded, few depths.
    for (std::size_t i = 0; i < plain.Sprites.size(); ++i) {
        const int x = between(-4, 60), y = between(-4, 50), z = between(0, 3);
        const int frame = between(0, 2);
        for (TTwinStage* stage : {&plain, &batched}) stage->Sprites[i]->Place(x, y, z, frame, true);
    }
    for (int round = 0; round < 150; ++round) {
        {
            TSpriteBox::TUpdateBatch batch(*batched.Box);
            if (round % 2 == 0) {
                // Most sprites step, as an animation moves them all a frame.
                for (std::size_t i = 0; i < plain.Sprites.size(); ++i) {
                    if (between(0, 5) == 0) continue;
                    const int dx = between(-3, 3);
                    const int dy = between(-3, 3);
                    for (TTwinStage* stage : {&plain, &batched}) {
                        TSprite& s = *stage->Sprites[i];
                        s.SetX(s.GetX() + dx);
                        s.SetY(s.GetY() + dy);
                    }
                }
            }
            const int calls = between(1, round % 5 == 0 ? 30 : 3);
            for (int call = 0; call < calls; ++call) RandomCall(random, false);
        }
        ASSERT_EQ(Differences(), "") << "round " << round;
    }
}

TEST_F(StageBatchTest, ABatchDrawsNothingUntilItEndsAndThenShowsOneUpdate) {
    MakeTwins(false, 3);
    TTwinStage& stage = batched;
    System.Presented.clear();
    const PixelBuffer& screen = System.Screen().Pixels();
    const std::uint32_t before = screen.At(FormWidth + BoxBounds.Left + 61, BoxBounds.Top + 40);
    const std::uint64_t updates = System.Screen().Updates();
    {
        TSpriteBox::TUpdateBatch outer(*stage.Box);
        {
            TSpriteBox::TUpdateBatch inner(*stage.Box);
            stage.Sprites[0]->Place(60, 40, 0, 0, true);
        }
        stage.Sprites[1]->Place(10, 10, 0, 1, true);
        stage.Sprites[1]->SetX(90);
        EXPECT_TRUE(System.Presented.empty());
        EXPECT_EQ(screen.At(FormWidth + BoxBounds.Left + 61, BoxBounds.Top + 40), before);
        // State and events are not held back.
        EXPECT_EQ(stage.Sprites[1]->GetX(), 90);
        EXPECT_EQ(stage.Events.size(), 3u);
    }
    // One update, made of the areas that the moves asked for.
    ASSERT_EQ(System.Screen().Updates(), updates + 1);
    EXPECT_FALSE(System.Presented.empty());
    EXPECT_EQ(LetterAt(stage.Form->Canvas(), BoxBounds.Left + 61, BoxBounds.Top + 40), 'r');
    EXPECT_EQ(LetterAt(stage.Form->Canvas(), BoxBounds.Left + 90, BoxBounds.Top + 10), 'g');
    EXPECT_EQ(screen.At(FormWidth + BoxBounds.Left + 61, BoxBounds.Top + 40), ColorToPixel(clRed));
    // An empty batch shows nothing.
    const std::size_t presented = System.Presented.size();
    { TSpriteBox::TUpdateBatch empty(*stage.Box); }
    EXPECT_EQ(System.Presented.size(), presented);
    EXPECT_EQ(System.Screen().Updates(), updates + 1);
}

// A sprite that leaves the box, or an unbuffered one that draws on the box's picture, changes
// what shows without a request of its own: what was gathered before is drawn first.
TEST_F(StageBatchTest, ChangesWithoutARequestComeAfterWhatWasGathered) {
    MakeTwins(false, 2);
    for (TTwinStage* stage : {&plain, &batched}) {
        stage->Sprites[0]->Place(20, 20, 0, 0, true);
        stage->Sprites[1]->SetPlotmode(TPlotMode{TPlot::PlotTransparent});
    }
    for (TTwinStage* stage : {&plain, &batched}) {
        std::optional<TSpriteBox::TUpdateBatch> batch;
        if (stage == &batched) batch.emplace(*stage->Box);
        stage->Sprites[0]->SetX(40);
        // Drawn into the picture, so shown by the next request that covers it.
        stage->Sprites[1]->Place(41, 21, 0, 1, true);
        stage->Sprites[0]->SetSpriteBox(nullptr);
    }
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(LetterAt(batched.Form->Canvas(), BoxBounds.Left + 41, BoxBounds.Top + 20), 'r');
}

TEST(RedrawAreas, OverlappingAreasMergeUntilNoneOverlap) {
    struct Case {
        std::vector<TRect> Areas;
        std::vector<TRect> Merged;
    } cases[] = {
        {{Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}, {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}},
        {{Rect(0, 0, 10, 10), Rect(9, 9, 20, 20)}, {Rect(0, 0, 20, 20)}},
        // A chain merges whole, and so does what its bounding rectangle comes to overlap.
        {{Rect(0, 0, 4, 4), Rect(3, 3, 7, 7), Rect(6, 6, 10, 10), Rect(0, 8, 2, 10)},
         {Rect(0, 0, 10, 10)}},
        {{Rect(50, 0, 60, 5), Rect(0, 0, 5, 5), Rect(2, 2, 6, 6)},
         {Rect(0, 0, 6, 6), Rect(50, 0, 60, 5)}},
    };
    for (const Case& c : cases) EXPECT_EQ(MergeOverlapping(c.Areas), c.Merged);
}

TEST(RedrawAreas, ComposesFewAreasApartAndManyAsTheWholeBox) {
    const TRect whole = Rect(0, 0, 640, 480);
    std::mt19937 random(9);
    auto between = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    for (int count : {1, 5, 20, 80, 400}) {
        TRedrawAreas gathered;
        std::vector<TRect> areas;
        for (int i = 0; i < count; ++i) {
            const int x = between(0, 600), y = between(0, 440);
            areas.push_back(Rect(x, y, x + 33, y + 32));
            gathered.Add(areas.back());
        }
        const std::vector<TRect> composed = gathered.ToCompose(whole);
        if (count >= 400) {
            EXPECT_EQ(composed, std::vector<TRect>{whole});
            continue;
        }
        ASSERT_NE(composed, std::vector<TRect>{whole}) << count;
        // Every gathered pixel is composed, and no pixel twice.
        for (const TRect& area : areas)
            EXPECT_TRUE(std::any_of(composed.begin(), composed.end(), [&](const TRect& c) {
                return c.Left <= area.Left && c.Top <= area.Top && area.Right <= c.Right &&
                       area.Bottom <= c.Bottom;
            }));
        for (std::size_t a = 0; a < composed.size(); ++a)
            for (std::size_t b = a + 1; b < composed.size(); ++b) {
                TRect common;
                EXPECT_FALSE(IntersectRect(common, composed[a], composed[b]));
            }
    }
}

} // namespace
} // namespace tav::stagetest
