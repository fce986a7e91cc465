#include "platform/classes/Streams.h"

#include "platform/classes/Exceptions.h"
#include "platform/classes/Persistent.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(Streams, LittleEndianRoundTripAndShortReadFails) {
    TMemoryStream s;
    s.WriteLE<std::int16_t>(-2);
    s.WriteLE<std::uint32_t>(0x11223344u);
    EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11}));
    s.SetPosition(0);
    EXPECT_EQ(s.ReadLE<std::int16_t>(), -2);
    EXPECT_EQ(s.Remaining(), 4);
    EXPECT_EQ(s.ReadLE<std::uint32_t>(), 0x11223344u);
    try {
        s.ReadLE<std::uint8_t>();
        FAIL() << "reading past the end must fail";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
}

TEST(Streams, ReadOnlyViewRefusesWrites) {
    const std::uint8_t bytes[] = {1, 2, 3};
    TReadOnlyMemoryStream s(bytes, sizeof bytes);
    std::uint8_t got[3] = {};
    s.ReadBuffer(got, 3);
    EXPECT_EQ(got[2], 3);
    EXPECT_THROW(s.WriteBuffer(bytes, 1), EWriteError);
    try {
        s.WriteBuffer(bytes, 1);
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

TEST(Streams, MemoryStreamsHandOutBytesInPlace) {
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    TReadOnlyMemoryStream view(bytes, sizeof bytes);
    TMemoryStream owned(std::vector<std::uint8_t>(bytes, bytes + 4));
    for (TStream* s : {static_cast<TStream*>(&view), static_cast<TStream*>(&owned)}) {
        s->SetPosition(1);
        const std::uint8_t* at = s->ReadInPlace(2);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at[0], 2);
        EXPECT_EQ(at[1], 3);
        EXPECT_EQ(s->Position(), 3);
        // More than remains, a negative count or a position past the end: nothing moves.
        EXPECT_EQ(s->ReadInPlace(2), nullptr);
        EXPECT_EQ(s->ReadInPlace(-1), nullptr);
        EXPECT_EQ(s->Position(), 3);
        s->SetPosition(9);
        EXPECT_EQ(s->ReadInPlace(0), nullptr);
        EXPECT_EQ(s->Position(), 9);
    }
}

class TNamedA : public TPersistent {
public:
    std::string_view ClassName() const override { return "TNamedA"; }
};
class TNamedB : public TPersistent {
public:
    std::string_view ClassName() const override { return "TNamedB"; }
};

TEST(Persistent, AssignBetweenUnrelatedClassesNamesBoth) {
    TNamedA a;
    TNamedB b;
    try {
        a.Assign(&b);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TNamedB to a TNamedA");
    }
    try {
        a.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TNamedA");
    }
}

} // namespace
} // namespace tav
