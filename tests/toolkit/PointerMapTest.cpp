// The flat pointer map against std::map on random runs of inserts, erases and look-ups over a
// small set of keys (so that the same keys come and go, and probes run through erased places),
// and keys spaced as objects of one size are, whose addresses differ only in a few bits.
#include "tavistel/toolkit/PointerMap.h"

#include "tests/platform/graphics/RandomSource.h"

#include <gtest/gtest.h>
#include <map>

namespace tav {
namespace {

TEST(PointerMap, AgreesWithAnOrderedMapThroughInsertsAndErases) {
    struct TCase {
        int Keys;
        std::uintptr_t Spacing;
    } cases[] = {{5, 8}, {40, 64}, {300, 16}, {2000, 4096}};
    TRandom random(11);
    for (const TCase& c : cases) {
        TPointerMap map;
        std::map<const void*, int> expected;
        auto key = [&](int I) {
            return reinterpret_cast<const void*>(0x100000 +
                                                 c.Spacing * static_cast<std::uintptr_t>(I));
        };
        for (int step = 0; step < 20000; ++step) {
            const void* k = key(random.Between(0, c.Keys - 1));
            const int value = random.Between(0, 1000);
            if (random.Chance(45)) {
                auto [at, added] = map.Insert(k, value);
                auto [want, wantAdded] = expected.try_emplace(k, value);
                ASSERT_EQ(added, wantAdded) << "step " << step;
                ASSERT_EQ(*at, want->second) << "step " << step;
                *at += 1; // the value is the map's own, to change in place
                want->second += 1;
            } else if (random.Chance(50)) {
                map.Erase(k);
                expected.erase(k);
            }
            ASSERT_EQ(map.Size(), expected.size()) << "step " << step;
            const int* found = map.Find(k);
            const auto want = expected.find(k);
            ASSERT_EQ(found != nullptr, want != expected.end()) << "step " << step;
            if (found) {
                ASSERT_EQ(*found, want->second) << "step " << step;
            }
        }
        for (int i = 0; i < c.Keys; ++i) {
            const auto want = expected.find(key(i));
            const int* found = map.Find(key(i));
            ASSERT_EQ(found != nullptr, want != expected.end()) << c.Keys << " keys, key " << i;
            if (found) {
                EXPECT_EQ(*found, want->second);
            }
        }
    }
}

} // namespace
} // namespace tav
