#include <gtest/gtest.h>

#include "platform/classes/Exceptions.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/Streams.h"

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
