// The sprite box's list: depth order, attaching and detaching, and the lookup of the sprites
// that meet an area.
#include "tests/toolkit/StageFixture.h"

#include <random>

namespace tav::stagetest {
namespace {

// A sprite of a fixed size that counts how often its depth is read.
class TPlainSprite : public TVSprite {
public:
    explicit TPlainSprite(int Z, int Width = 1, int Height = 1)
        : TVSprite(nullptr), width_(Width), height_(Height) {
        TVSprite::SetZ(Z);
    }
    int GetZ() const override {
        ++zReads;
        return TVSprite::GetZ();
    }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    void Draw(TCanvas&, int, int, const TRect&) override {}
    void DrawScaled(TCanvas&, int, int, const TRect&, const Real6&) override {}
    mutable int zReads = 0;

private:
    int width_, height_;
};

std::vector<TVSprite*> ListOf(const TSpriteBox& Box) {
    std::vector<TVSprite*> list;
    for (int i = 0; i < Box.SpriteCount(); ++i) list.push_back(Box.Sprites(i));
    return list;
}

// The sprites come first: a box reaches its sprites while it is destroyed.
TEST(SpriteBoxList, KeepsTheDepthOrderFromFarToNear) {
    TPlainSprite s1(5), s2(9), s3(5), s4(7);
    TSpriteBox box(nullptr);
    for (TVSprite* s : {&s1, &s2, &s3, &s4}) box.AddSprite(s);
    EXPECT_EQ(ListOf(box), (std::vector<TVSprite*>{&s2, &s4, &s1, &s3}));

    // A deeper sprite passes only strictly nearer ones and ends behind its new equals.
    s3.SetZ(7);
    box.ReorderSprite(&s3);
    EXPECT_EQ(ListOf(box), (std::vector<TVSprite*>{&s2, &s4, &s3, &s1}));
    // A nearer one passes only strictly deeper ones and ends ahead of its new equals.
    s4.SetZ(5);
    box.ReorderSprite(&s4);
    EXPECT_EQ(ListOf(box), (std::vector<TVSprite*>{&s2, &s3, &s4, &s1}));
    s2.SetZ(-1);
    box.ReorderSprite(&s2);
    EXPECT_EQ(ListOf(box), (std::vector<TVSprite*>{&s3, &s4, &s1, &s2}));
    EXPECT_EQ(box.DepthStep(0), 0);
    EXPECT_EQ(box.DepthStep(3), 0);
}

TEST(SpriteBoxList, StepsTowardTheFrontFirst) {
    TPlainSprite far(9), middle(5), near(1);
    TSpriteBox box(nullptr);
    for (TVSprite* s : {&far, &middle, &near}) box.AddSprite(s);
    middle.SetZ(10);
    EXPECT_EQ(box.DepthStep(1), -1);
    middle.SetZ(0);
    EXPECT_EQ(box.DepthStep(1), 1);
    middle.SetZ(5);
    EXPECT_EQ(box.DepthStep(1), 0);

    TPlainSprite only(3);
    TSpriteBox single(nullptr);
    single.AddSprite(&only);
    only.zReads = 0;
    EXPECT_EQ(single.DepthStep(0), 0);
    EXPECT_EQ(only.zReads, 0);
}

TEST(SpriteBoxList, RemovesTheFirstEntryAndIgnoresStrangers) {
    TPlainSprite a(1), b(1), stranger(1);
    TSpriteBox box(nullptr);
    box.AddSprite(&a);
    box.AddSprite(&b);
    box.AddSprite(&a); // no test for a sprite already there
    box.RemoveSprite(&stranger);
    box.ReorderSprite(&stranger);
    EXPECT_EQ(ListOf(box), (std::vector<TVSprite*>{&a, &b, &a}));
    box.RemoveSprite(&a);
    EXPECT_EQ(ListOf(box), (std::vector<TVSprite*>{&b, &a}));
    EXPECT_THROW(box.Sprites(2), EListError);
    EXPECT_THROW(box.Sprites(-1), EListError);
}

TEST(SpriteBoxList, ADestroyedBoxLeavesItsSpritesAliveAndDetached) {
    auto box = std::make_unique<TSpriteBox>(nullptr);
    TSprite a(nullptr), b(nullptr);
    a.SetSpriteBox(box.get());
    b.SetSpriteBox(box.get());
    TPlainSprite plain(0);
    box->AddSprite(&plain);
    box.reset();
    EXPECT_EQ(a.SpriteBox(), nullptr);
    EXPECT_EQ(b.SpriteBox(), nullptr);
}

class SpriteBoxTest : public StageTest {};

TEST_F(SpriteBoxTest, AttachingAndDetachingRepaintNothing) {
    TForm* form = MakeForm();
    TSpriteBox* box = MakeBox(form, Rect(0, 0, 100, 100));
    auto square = Filled(10, 10, clRed);
    TSprite* sprite = MakeSprite(form, {square.get()}, true);
    const std::uint64_t updates = System.Screen().Updates();
    sprite->SetSpriteBox(box);
    Pump();
    sprite->SetSpriteBox(nullptr);
    Pump();
    EXPECT_EQ(System.Screen().Updates(), updates);
}

// The lookup that redraw requests use finds exactly what asking every sprite finds, in depth
// order, while sprites of both kinds move, change frames, hide, change depth, come and go, one
// at a time or most of them between two lookups (as in a batch).
TEST_F(SpriteBoxTest, FindsTheSpritesThatMeetAnAreaAsAScanDoes) {
    TForm* form = MakeForm();
    TSpriteBox* box = MakeBox(form, Rect(0, 0, 160, 120));
    auto small = Filled(7, 5, clRed);
    auto large = Filled(90, 70, clBlue);
    std::mt19937 random(7);
    auto uniform = [&](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random);
    };
    std::vector<TSprite*> sprites;
    for (int i = 0; i < 30; ++i) {
        TSprite* sprite = MakeSprite(form, {small.get(), large.get()});
        sprite->SetSpriteBox(box);
        sprites.push_back(sprite);
    }
    std::vector<std::unique_ptr<TPlainSprite>> plain;
    // Sprites of other classes leave their box only when told.
    struct TDetach {
        TSpriteBox* Box;
        std::vector<std::unique_ptr<TPlainSprite>>& Plain;
        ~TDetach() {
            for (auto& p : Plain) Box->RemoveSprite(p.get());
        }
    } detach{box, plain};
    for (int i = 0; i < 3; ++i) {
        plain.push_back(std::make_unique<TPlainSprite>(uniform(0, 5), 20, 20));
        plain.back()->SetVisible(true);
        box->AddSprite(plain.back().get());
    }
    auto scan = [&](const TRect& Area) {
        std::vector<TVSprite*> met;
        for (int i = 0; i < box->SpriteCount(); ++i)
            if (box->Sprites(i)->Visible() && box->Sprites(i)->IntersectsRect(Area))
                met.push_back(box->Sprites(i));
        return met;
    };
    for (int round = 0; round < 2000; ++round) {
        if (round % 50 == 0) {
            // Most sprites move, and one more may come or go, before the next lookups.
            for (TSprite* s : sprites)
                if (uniform(0, 4) > 0)
                    s->Place(s->GetX() + uniform(-20, 20), s->GetY(), s->GetZ(),
                             s->FrameIndex() == -1 ? 0 : s->FrameIndex(), true);
        }
        TSprite* sprite = sprites[static_cast<std::size_t>(uniform(0, 29))];
        switch (uniform(0, 6)) {
        case 0:
            sprite->Place(uniform(-300, 5000), uniform(-300, 5000), uniform(0, 5), uniform(0, 1),
                          uniform(0, 3) > 0);
            break;
        case 1:
            sprite->SetX(sprite->GetX() + uniform(-70, 70));
            break;
        case 2:
            sprite->SetVisible(!sprite->Visible());
            break;
        case 3:
            sprite->SetSpriteBox(uniform(0, 1) ? box : nullptr);
            break;
        case 4: {
            TPlainSprite& p = *plain[static_cast<std::size_t>(uniform(0, 2))];
            p.SetX(uniform(-20, 150));
            p.SetY(uniform(-20, 110));
            p.SetVisible(uniform(0, 3) > 0);
            break;
        }
        case 5:
            sprite->SetFrameIndex(sprite->FrameIndex() == 0 ? 1 : 0);
            break;
        default:
            sprite->SetZ(uniform(0, 5));
        }
        const int left = uniform(-100, 4200);
        const int top = uniform(-100, 4200);
        const TRect area = Rect(left, top, left + uniform(0, 200), top + uniform(0, 200));
        // The large areas first, which a burst of moves leaves unfiled.
        const TRect stage = Rect(0, 0, 160, 120);
        ASSERT_EQ(box->VisibleSpritesIn(stage), scan(stage)) << "round " << round;
        const TRect half = Rect(-40, 0, 120, 60);
        ASSERT_EQ(box->VisibleSpritesIn(half), scan(half)) << "round " << round;
        ASSERT_EQ(box->VisibleSpritesIn(area), scan(area)) << "round " << round;
    }
    // A change of a frame's size reaches the lookup as well.
    sprites[0]->Place(10, 10, 0, 0, true);
    sprites[0]->FrameList()->Frames(0)->Assign(sprites[0]->FrameList()->Frames(1));
    EXPECT_EQ(box->VisibleSpritesIn(Rect(80, 60, 81, 61)), scan(Rect(80, 60, 81, 61)));
}

} // namespace
} // namespace tav::stagetest
