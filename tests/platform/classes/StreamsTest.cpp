/*
 * Exercises memory streams, file streams and the assignment errors of persistent objects. The
 * memory tests check byte order, short reads and reading in place. The file tests work in a
 * scratch folder: a stream opened with fmCreate collects its bytes and delivers them at Commit,
 * and what is in the folder before and after shows whether a file was replaced, left alone or
 * written in place. Devices, links and pipes are tested outside Windows only, since they need
 * POSIX calls and paths.
 */
#include "tavistel/platform/classes/Streams.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/classes/SystemFiles.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tav {
namespace {

TEST(Streams, LittleEndianRoundTripAndShortReadFails) {
    TMemoryStream s;
    s.WriteLE<std::int16_t>(-2);
    s.WriteLE<std::uint32_t>(0x11223344u);
    // -2 in 16 bits is 0xFFFE and is stored with its low byte first, as FE FF; 0x11223344 becomes
    // 44 33 22 11.
    EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11}));
    // Reading continues from the shared position, which the writes left at the end.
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
    // The check above already demands that a write throws, so this second attempt is there for the
    // message.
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
    // Runs the same steps on a borrowed array and on an owned vector. The casts give both pointers
    // one type, as the braced list requires.
    for (TStream* s : {static_cast<TStream*>(&view), static_cast<TStream*>(&owned)}) {
        s->SetPosition(1);
        // Two bytes from position 1 are 2 and 3, which leaves the position at 3 with a single byte
        // remaining. The next request for two must therefore fail.
        const std::uint8_t* at = s->ReadInPlace(2);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at[0], 2);
        EXPECT_EQ(at[1], 3);
        EXPECT_EQ(s->Position(), 3);
        // More than remains, a negative count or a position past the end: nothing moves.
        EXPECT_EQ(s->ReadInPlace(2), nullptr);
        EXPECT_EQ(s->ReadInPlace(-1), nullptr);
        EXPECT_EQ(s->Position(), 3);
        // A position past the end is accepted, but from there even a request for zero bytes gives
        // null.
        s->SetPosition(9);
        EXPECT_EQ(s->ReadInPlace(0), nullptr);
        EXPECT_EQ(s->Position(), 9);
    }
}

// A folder of its own for each test, empty at the start.
std::filesystem::path ScratchFolder() {
    // The folder is named after the test alone, without its suite, so two tests of the same name
    // in this program would share one.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const auto folder =
        std::filesystem::path(testing::TempDir()) / (std::string("streams_") + test->name());
    // Clears what an earlier run left behind, which would spoil the entry counts; a folder that
    // does not exist is no error here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string Contents(const std::filesystem::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::filesystem::path& File, const std::string& Text) {
    std::ofstream(File, std::ios::binary) << Text;
}

// Counts the direct entries without descending into subfolders. A leftover temporary beside the
// target would raise the number.
std::size_t Entries(const std::filesystem::path& Folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder),
                                                  std::filesystem::directory_iterator()));
}

void WriteText(TFileStream& File, const std::string& Text) {
    File.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

TEST(FileStreams, ACreatedFileReplacesTheOldOneWholeAtCommit) {
    const auto folder = ScratchFolder();
    const auto file = folder / "out.data";
    Put(file, "the old bytes");
    {
        TFileStream out(file.string(), TFileMode::fmCreate);
        WriteText(out, "new");
        EXPECT_EQ(Contents(file), "the old bytes"); // nothing changes before Commit
        out.Commit();
        EXPECT_EQ(Contents(file), "new");
    }
    // The stream is destroyed by now, so this covers both Commit and the destructor.
    EXPECT_EQ(Entries(folder), 1u); // no temporary left beside it
    {
        TFileStream fresh((folder / "new.data").string(), TFileMode::fmCreate);
        WriteText(fresh, "first");
        fresh.Commit();
    }
    EXPECT_EQ(Contents(folder / "new.data"), "first");
}

TEST(FileStreams, AWriteGivenUpLeavesWhatWasThere) {
    const auto folder = ScratchFolder();
    const auto file = folder / "out.data";
    Put(file, "the old bytes");
    {
        TFileStream out(file.string(), TFileMode::fmCreate);
        WriteText(out, "half of the new");
    } // destroyed without Commit, as when an exception passes
    EXPECT_EQ(Contents(file), "the old bytes");
    {
        TFileStream never((folder / "never.data").string(), TFileMode::fmCreate);
        WriteText(never, "bytes");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "never.data"));
    // The old out.data is the one entry: neither abandoned stream left a temporary behind.
    EXPECT_EQ(Entries(folder), 1u);
}

TEST(FileStreams, DirectoriesAndMissingFilesAreRefusedByName) {
    const auto folder = ScratchFolder();
    // Opening for reading and creating must give the same reason for a directory and differ in the
    // action they name. The reason is compared with the standard library's own message, because
    // its wording depends on the platform.
    for (TFileMode mode : {TFileMode::fmOpenRead, TFileMode::fmCreate}) {
        try {
            TFileStream stream(folder.string(), mode);
            ADD_FAILURE() << "a directory was opened as a file";
        } catch (const EFileStreamError& e) {
            EXPECT_EQ(e.FileName(), folder.string());
            EXPECT_EQ(e.Action(),
                      mode == TFileMode::fmCreate ? "Cannot create file" : "Cannot open file");
            EXPECT_EQ(e.Reason(), std::make_error_code(std::errc::is_a_directory).message());
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const std::string missing = (folder / "none.data").string();
    try {
        TFileStream stream(missing, TFileMode::fmOpenRead);
        ADD_FAILURE() << "a missing file was opened";
    } catch (const EFileStreamError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot open file \"" + missing + "\". " +
                      std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    // The parent folder does not exist, and creating a file does not make it.
    const std::string nowhere = (folder / "no folder" / "out.data").string();
    EXPECT_THROW(TFileStream(nowhere, TFileMode::fmCreate), EFileStreamError);
}

#ifndef _WIN32
TEST(FileStreams, ADeviceIsWrittenInPlaceAndItsFailureReported) {
    // /dev/full takes the bytes into the buffer and refuses them when they are flushed.
    TFileStream full("/dev/full", TFileMode::fmCreate);
    WriteText(full, "a few bytes");
    // The error appears at Commit and not at the write, so a caller that skips Commit would not
    // learn of it through this exception.
    try {
        full.Commit();
        FAIL() << "a write to a full device succeeded";
    } catch (const EFileStreamError& e) {
        EXPECT_EQ(e.Action(), "Cannot write file");
        EXPECT_EQ(e.Reason(), std::make_error_code(std::errc::no_space_on_device).message());
    }
    TFileStream null("/dev/null", TFileMode::fmCreate);
    WriteText(null, "gone");
    EXPECT_NO_THROW(null.Commit());
    // Had the path been replaced as an ordinary file is, a regular file would stand here in place
    // of the device.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(FileStreams, ALinkKeepsPointingAtTheReplacedFileWhosePermissionsStay) {
    namespace fs = std::filesystem;
    const auto folder = ScratchFolder();
    Put(folder / "target.data", "old");
    fs::permissions(folder / "target.data", fs::perms::owner_read | fs::perms::owner_write);
    // The link's target is relative and is resolved from the folder that holds the link.
    fs::create_symlink("target.data", folder / "link.data");
    TFileStream out((folder / "link.data").string(), TFileMode::fmCreate);
    WriteText(out, "new");
    out.Commit();
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave target.data old.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "link.data")));
    EXPECT_EQ(Contents(folder / "target.data"), "new");
    EXPECT_EQ(fs::status(folder / "target.data").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Just the link and its target remain, although the stream is still alive.
    EXPECT_EQ(Entries(folder), 2u);
}

TEST(FileStreams, APipeWhoseReaderLeftFailsTheWriteInsteadOfWaiting) {
    // Written read-write, the stream would hold a reader of its own and wait for ever once the
    // pipe is full. The reader is gone before the first byte: the write fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const auto folder = ScratchFolder();
    const auto fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing alone needs a reader, so this end comes first; O_NONBLOCK lets it
    // open without waiting for a writer. It is closed once the stream is open and before anything
    // is written.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TFileStream out(fifo.string(), TFileMode::fmCreate);
    close(reader);
    const std::string block(1 << 20, 'x');
    // Nothing is checked at this call: a failure that occurs here must still be known to Commit.
    out.Write(block.data(), static_cast<std::int64_t>(block.size()));
    try {
        out.Commit();
        FAIL() << "a write into a pipe without a reader succeeded";
    } catch (const EFileStreamError& e) {
        EXPECT_EQ(e.Reason(), std::make_error_code(std::errc::broken_pipe).message());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(FileStreams, TheTemporaryIsNeverOpenedThroughSomethingAtItsName) {
    namespace fs = std::filesystem;
    const auto folder = ScratchFolder();
    // A link to a file that does not exist. Creating through it would make elsewhere.data, which
    // is checked after the loop.
    fs::create_symlink("elsewhere.data", folder / "planted");
    Put(folder / "taken", "someone's");
    for (const char* name : {"planted", "taken"}) {
        // Reset in each round, since an EEXIST left by the first name would otherwise satisfy the
        // check for the second.
        errno = 0;
        EXPECT_EQ(files::CreateNew((folder / name).string()), -1) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "elsewhere.data"));
    EXPECT_EQ(Contents(folder / "taken"), "someone's");
}
#endif

class TNamedA : public TPersistent {
public:
    std::string_view ClassName() const override { return "TNamedA"; }
};
class TNamedB : public TPersistent {
public:
    std::string_view ClassName() const override { return "TNamedB"; }
};

// The message names the source first and then the target, and a null source appears as "nil". The
// two classes share a base and supply only their names, so the failure comes from what TPersistent
// does by default.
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
