/*
 * Checks when timers tick, in which order, and what stops them or restarts their count, all
 * against the fixture's virtual clock. Logged makes a timer whose handler adds its name and the
 * current tick count to Ticks; a test then moves time with RunFor or PollFor and compares the
 * list.
 */
#include "tavistel/platform/forms/Timer.h"

#include "FormsFixture.h"

#include <gmock/gmock.h>

namespace tav::formtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimerTest : public FormsTest {
protected:
    // A timer that logs "<name>@<tick count>" for each tick.
    TTimer* Logged(const std::string& Name, std::uint32_t Interval) {
        auto* timer = new TTimer(&App);
        timer->SetInterval(Interval);
        timer->SetOnTimer([this, Name](TObject*) {
            Ticks.push_back(Name + "@" + std::to_string(System.GetTickCount()));
        });
        return timer;
    }
    // Handles messages with a loop of its own, as the run mode's polling loop does, stepping
    // the virtual clock by a millisecond at a time.
    void PollFor(std::uint32_t Ms) {
        for (std::uint32_t i = 0; i < Ms; ++i) {
            System.Advance(1);
            TMsg msg;
            // The queue is emptied before the clock moves on, so a tick is logged at the
            // millisecond it fell due.
            while (System.PeekMsg(msg, PeekMode::Remove)) {
                System.TranslateMsg(msg);
                System.DispatchMsg(msg);
            }
        }
    }

    std::vector<std::string> Ticks;
};

TEST_F(TimerTest, AnIntervalOfZeroGivesNoTicks) {
    TTimer* timer = Logged("A", 0);
    RunFor(5000);
    EXPECT_THAT(Ticks, IsEmpty());
    EXPECT_FALSE(System.Called("SetTimer(0, 0, 0)"));
    // A handler, an interval and being enabled are all needed.
    timer->SetEnabled(false);
    timer->SetInterval(100);
    RunFor(500);
    EXPECT_THAT(Ticks, IsEmpty());
}

TEST_F(TimerTest, TicksComeEveryIntervalThroughEitherLoop) {
    Logged("A", 100);
    // Stops halfway between two ticks; A@400 then shows that the count carries over into the other
    // loop.
    RunFor(350);
    PollFor(300);
    EXPECT_THAT(Ticks, ElementsAre("A@100", "A@200", "A@300", "A@400", "A@500", "A@600"));
}

TEST_F(TimerTest, TimersTickInDeadlineOrder) {
    Logged("A", 300);
    Logged("B", 200);
    RunFor(700);
    // Both timers are due at 600, and A goes first.
    EXPECT_THAT(Ticks, ElementsAre("B@200", "A@300", "B@400", "A@600", "B@600"));
}

TEST_F(TimerTest, ATimerDisabledInItsOwnHandlerTicksNoMore) {
    TTimer* timer = Logged("A", 100);
    // Keeps the logging handler, which the next call replaces.
    TNotifyEvent log = timer->OnTimer();
    timer->SetOnTimer([timer, log](TObject* Sender) {
        log(Sender);
        timer->SetEnabled(false);
    });
    RunFor(1000);
    EXPECT_THAT(Ticks, ElementsAre("A@100"));
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(TimerTest, ANewIntervalStartsTheCountAgain) {
    TTimer* timer = Logged("A", 100);
    RunFor(150);
    // Set at 150, the new interval counts from there: 350, then 550.
    timer->SetInterval(200);
    RunFor(400);
    EXPECT_THAT(Ticks, ElementsAre("A@100", "A@350", "A@550"));
}

TEST_F(TimerTest, AFreedTimerStops) {
    TTimer* timer = Logged("A", 100);
    RunFor(100);
    delete timer;
    RunFor(500);
    EXPECT_THAT(Ticks, ElementsAre("A@100"));
}

} // namespace
} // namespace tav::formtest
