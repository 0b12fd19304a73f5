/*
 * Exercises a registry store that keeps its data in a folder, as a file named registry with
 * registry.lock beside it. Read fills a tree from the data file, while Update hands a tree to a
 * function and writes the result back if the function succeeds and changed something. The tests
 * put the folder into an awkward state between such calls, by damaging, replacing or locking its
 * files, and then check the status, the text of LastRegistryStoreFailure and what is left on disk.
 * That text is read straight after the call it describes, before another store call can replace
 * it.
 */
#include "runtime/registry/RegistryStore.h"

#include "runtime/registry/RegistryText.h"

#include "support/HeapCounter.h"
#include "support/LockHolder.h"
#include "support/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::detail {
namespace {

class RegistryStoreFolderTest : public ::testing::Test {
protected:
    // The three members depend on each other in this order: the folder path is built from the
    // temporary folder, and the store from the folder path.
    test::CTemporaryFolder temporary;
    // Neither nested nor registry exists at first, so the first update has to create two levels of
    // folders.
    std::string folder = temporary.Path() + "/nested/registry";
    CRegistryStore store{folder};

    // Turns the tree's yes or no into the HRESULT that Update expects from its function, so a
    // refused key makes the whole update fail.
    static HRESULT Set(CRegistryTree& tree, const char16_t* key, const char16_t* data) {
        return tree.SetValue(key, u"", data) ? S_OK : E_INVALIDARG;
    }
};

// The number of descriptors this process has open.
std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    // The iterator holds a descriptor of its own while it counts. That adds the same amount to
    // every count, so counts can be compared with each other but not read as exact.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Makes the store in `folder` unwritable while it lives: by permissions for an ordinary user,
// and for the superuser, whom permissions do not stop, by the file system's immutable flag.
class CUnwritableStore {
public:
    explicit CUnwritableStore(const std::string& folder)
        : paths{folder + "/registry", folder + "/registry.lock", folder} {
        // Stops at the first path that cannot be changed, with applied telling how many were, so
        // that the destructor restores just those.
        for (const std::string& path : paths) {
            if (!SetWritable(path, false)) {
                return;
            }
            ++applied;
        }
    }
    ~CUnwritableStore() {
        while (applied > 0) {
            // Works backwards from the last path changed: with applied at 3 it restores paths[2],
            // the folder, then the lock file, then the data file.
            SetWritable(paths[--applied], true);
        }
    }
    CUnwritableStore(const CUnwritableStore&) = delete;
    CUnwritableStore& operator=(const CUnwritableStore&) = delete;

    // False when the file system or the user's rights refused one of the three changes; a test
    // must then skip, as the store may still be writable.
    bool IsApplied() const noexcept { return applied == std::size(paths); }

private:
    static bool SetWritable(const std::string& path, bool writable) {
        if (::geteuid() != 0) {
            const bool isFolder = std::filesystem::is_directory(path);
            // A folder keeps its search permission in 0500, so the files in it can still be
            // reached and read. The mode 0700 is meant for folders; for a file made writable again
            // the next line passes 0600 instead.
            const mode_t mode = writable ? 0700 : (isFolder ? 0500 : 0400);
            return ::chmod(path.c_str(), isFolder || !writable ? mode : 0600) == 0;
        }
        // Opened for reading because an immutable file cannot be opened for writing, and the call
        // that clears the flag has to get in as well.
        const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) {
            return false;
        }
        int flags = 0;
        // The present flags are read first and changed by one bit, since setting them replaces the
        // whole set.
        bool done = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = writable ? (flags & ~FS_IMMUTABLE_FL) : (flags | FS_IMMUTABLE_FL);
            done = ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(file);
        return done;
    }

    std::string paths[3];
    std::size_t applied = 0;
};

TEST_F(RegistryStoreFolderTest, UpdatesPersistAcrossStoreObjects) {
    CRegistryTree tree;
    // A store whose folder does not exist reads as an empty tree, and reading does not create the
    // folder.
    ASSERT_EQ(store.Read(tree), S_OK);
    EXPECT_EQ(tree, CRegistryTree());
    EXPECT_FALSE(std::filesystem::exists(folder));

    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A\\B", u"1"); }), S_OK);
    EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"registry", "registry.lock"}));
    // The mask leaves out bits such as set-group-ID, which a folder may inherit from its parent;
    // what remains must give access to the owner alone.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // A second object shares no memory with the first, so what it finds must have come from the
    // disk.
    const CRegistryStore again(folder);
    ASSERT_EQ(again.Read(tree), S_OK);
    ASSERT_NE(tree.FindValue(u"a\\b", u""), std::nullopt);
    EXPECT_EQ(*tree.FindValue(u"a\\b", u""), u"1");
}

TEST_F(RegistryStoreFolderTest, FailedOrEmptyChangesWriteNothing) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    // The time is compared along with the bytes, since writing the same content again would leave
    // the bytes equal.
    const auto before = std::filesystem::last_write_time(folder + "/registry");
    const auto bytes = test::ReadFileBytes(folder + "/registry");

    // The edit made before the function fails is dropped with the tree, and the function's own
    // status comes back from Update.
    EXPECT_EQ(store.Update([](CRegistryTree& t) {
        Set(t, u"B", u"2");
        return E_NOTIMPL;
    }),
              E_NOTIMPL);
    // Key a is the same key as A and the data are equal, so this succeeds without a write.
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"a", u"1"); }), S_OK);
    EXPECT_EQ(test::ReadFileBytes(folder + "/registry"), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(folder + "/registry"), before);
}

TEST_F(RegistryStoreFolderTest, CorruptFileIsReportedAndKept) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    std::vector<unsigned char> bytes = test::ReadFileBytes(folder + "/registry");
    // Flips one bit and keeps the length. The checks below do not depend on which line is hit, so
    // they stop at the words before the line number.
    bytes[bytes.size() / 2] ^= 0x01;
    ASSERT_TRUE(test::WriteFileBytes(folder + "/registry", bytes));

    CRegistryTree tree;
    EXPECT_EQ(store.Read(tree), HRESULT_REGISTRY_CORRUPT);
    EXPECT_TRUE(std::string(LastRegistryStoreFailure())
                    .starts_with("registry store " + folder + ": registry: corrupt at line "))
        << LastRegistryStoreFailure();
    // Update has to read the old content first, so it fails too instead of replacing the damaged
    // file with a fresh one.
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }),
              HRESULT_REGISTRY_CORRUPT);
    EXPECT_EQ(test::ReadFileBytes(folder + "/registry"), bytes);
}

TEST_F(RegistryStoreFolderTest, NamedPipesInTheStoreAreRefusedWithoutWaiting) {
    const struct {
        const char* name;
        const char* file;
        bool update;
    } cases[] = {
        {"data file read", "registry", false},
        {"data file updated", "registry", true},
        {"lock file", "registry.lock", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round begins with a working store again, as the round before ended by removing one
        // of its files.
        ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
        const std::string pipe = folder + "/" + c.file;
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

        std::promise<std::pair<HRESULT, std::string>> done;
        std::future<std::pair<HRESULT, std::string>> result = done.get_future();
        // Opening a pipe for reading can block until a writer comes, so the call runs on its own
        // thread, where the test can give up waiting after 10 seconds. The failure text is fetched
        // there too, by the thread whose call failed.
        std::thread worker([&] {
            CRegistryTree tree;
            const HRESULT status =
                c.update ? store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); })
                         : store.Read(tree);
            done.set_value({status, LastRegistryStoreFailure()});
        });
        if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the store waited on the pipe";
            // A writer arriving releases a reader that waits in opening the pipe.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        worker.join();
        const auto [status, failure] = result.get();
        EXPECT_EQ(status, HRESULT_REGISTRY_IO_FAILED);
        EXPECT_EQ(failure, "registry store " + folder + ": " + c.file + ": not a regular file");
        std::filesystem::remove(pipe);
    }
}

// A process that holds the store's lock and never lets go stalls a change only as long as
// the wait allows; then the change fails, naming the lock file, and the data stay as they were.
// Once the holder is gone the next change goes through.
TEST_F(RegistryStoreFolderTest, WaitForAHeldLockIsBounded) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    const std::string lockPath = folder + "/registry.lock";
    test::CLockHolder holder(lockPath);
    ASSERT_TRUE(holder.IsHolding()) << "the holder could not take the lock";

    // Holds only if the environment the tests run in does not already set another wait.
    EXPECT_EQ(CRegistryStore::LockWait(), std::chrono::seconds(30)) << "the default wait";
    ASSERT_EQ(::setenv("ZEPH_REGISTRY_LOCK_TIMEOUT", "0.2", 1), 0);
    EXPECT_EQ(CRegistryStore::LockWait(), std::chrono::milliseconds(200));
    const HRESULT status = store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); });
    // Copied before the later store calls, which may replace the text.
    const std::string failure = LastRegistryStoreFailure();

    holder.Release();
    EXPECT_EQ(status, HRESULT_REGISTRY_LOCK_TIMEOUT);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // what follows the prefix is left open.
    EXPECT_EQ(failure.rfind("registry store " + folder +
                                ": registry.lock: another process has "
                                "held this lock for more than 0.2 s",
                            0),
              0u)
        << failure;
    CRegistryTree tree;
    ASSERT_EQ(store.Read(tree), S_OK);
    EXPECT_EQ(tree.FindValue(u"B", u""), std::nullopt);

    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }), S_OK);
    // A value that is negative, not a number or far too large counts as no setting and gives the
    // default wait, not an error.
    for (const char* unusable : {"", "-1", "soon", "1e9"}) {
        ASSERT_EQ(::setenv("ZEPH_REGISTRY_LOCK_TIMEOUT", unusable, 1), 0);
        EXPECT_EQ(CRegistryStore::LockWait(), std::chrono::seconds(30)) << unusable;
    }
    ::unsetenv("ZEPH_REGISTRY_LOCK_TIMEOUT");
}

TEST_F(RegistryStoreFolderTest, UnwritableStoreStillAcceptsAChangeThatChangesNothing) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    // Comes after an update because both files must exist for their permissions to be changed. As
    // a local it is undone before the fixture's temporary folder is destroyed.
    const CUnwritableStore unwritable(folder);
    if (!unwritable.IsApplied()) {
        GTEST_SKIP() << "the store's folder cannot be made unwritable here";
    }
    // A change without effect needs no write, so it must succeed, and leave no failure text, even
    // though the lock file cannot be written.
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"a", u"1"); }), S_OK);
    EXPECT_STREQ(LastRegistryStoreFailure(), "");
    // A real change fails at the lock file, before the data file is touched.
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }),
              HRESULT_REGISTRY_IO_FAILED);
    EXPECT_TRUE(std::string(LastRegistryStoreFailure())
                    .starts_with("registry store " + folder + ": registry.lock: "))
        << LastRegistryStoreFailure();
    CRegistryTree tree;
    ASSERT_EQ(store.Read(tree), S_OK);
    EXPECT_EQ(tree.Count(), 1u);
}

TEST_F(RegistryStoreFolderTest, RefusedAllocationsLeaveNoDescriptorOpen) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    // Gives the update stale temporary files to clear, so that refused allocations can strike
    // during that work as well.
    for (const char* stale : {"registry.tmp.99999.1", "registry.tmp.99999.2"}) {
        ASSERT_TRUE(test::WriteFileBytes(folder + "/" + stale, {'x'}));
    }
    const std::size_t open = OpenDescriptorCount();
    // The number grows by one a round until an update ends without bad_alloc. That round must have
    // succeeded, and the rounds before it must have given back their descriptors.
    for (std::size_t refused = 0;; ++refused) {
        SCOPED_TRACE(refused);
        // Starts as a failure, so S_OK can only come from the update itself.
        HRESULT status = E_FAIL;
        bool raised = false;
        {
            // Lives in a block of its own, because the checks after it allocate memory too and
            // must not be counted or refused.
            const test::CHeapCounter counter(refused, 1);
            try {
                status = store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); });
            } catch (const std::bad_alloc&) {
                raised = true;
            }
        }
        EXPECT_EQ(OpenDescriptorCount(), open);
        if (!raised) {
            EXPECT_EQ(status, S_OK);
            break;
        }
    }
    EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST_F(RegistryStoreFolderTest, LeftoversOfADeadWriterAreCleared) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    // The name has the form of a temporary file whose writer ended before finishing. The next
    // write removes it but keeps files of other names, such as unrelated.
    ASSERT_TRUE(test::WriteFileBytes(folder + "/registry.tmp.99999.1", {'h', 'a', 'l', 'f'}));
    ASSERT_TRUE(test::WriteFileBytes(folder + "/unrelated", {'k'}));
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }), S_OK);
    EXPECT_EQ(test::ListFolder(folder),
              (std::vector<std::string>{"registry", "registry.lock", "unrelated"}));
}

TEST_F(RegistryStoreFolderTest, LinksPlantedInTheFolderAreNotFollowed) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    const std::string outside = temporary.Path() + "/outside";
    ASSERT_TRUE(test::WriteFileBytes(outside, {'o'}));
    std::filesystem::remove(folder + "/registry.lock");
    std::filesystem::create_symlink(outside, folder + "/registry.lock");
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }),
              HRESULT_REGISTRY_IO_FAILED);

    // Removing a symbolic link removes the link and not its target, so outside is still there for
    // the second half, where the data file is the link.
    std::filesystem::remove(folder + "/registry.lock");
    std::filesystem::remove(folder + "/registry");
    std::filesystem::create_symlink(outside, folder + "/registry");
    CRegistryTree tree;
    EXPECT_EQ(store.Read(tree), HRESULT_REGISTRY_IO_FAILED);
    EXPECT_EQ(test::ReadFileBytes(outside), (std::vector<unsigned char>{'o'}));
}

TEST_F(RegistryStoreFolderTest, FolderThatCannotBeMadeIsAnInputOutputFailure) {
    ASSERT_TRUE(test::WriteFileBytes(temporary.Path() + "/file", {'f'}));
    // A regular file stands where a parent folder is needed, so creating the folder fails with the
    // system's own message for that.
    const CRegistryStore blocked(temporary.Path() + "/file/registry");
    EXPECT_EQ(blocked.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }),
              HRESULT_REGISTRY_IO_FAILED);
    EXPECT_EQ(std::string(LastRegistryStoreFailure()),
              "registry store " + temporary.Path() + "/file/registry: Not a directory");
    const CRegistryStore unnamed{std::string()};
    EXPECT_EQ(unnamed.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }),
              HRESULT_REGISTRY_IO_FAILED);
}

TEST(RegistryStoreDefaultTest, FolderFollowsTheEnvironment) {
    const struct {
        const char* name;
        // An optional without a value is a variable that is not set, which is a case of its own
        // beside one that is set but empty.
        std::optional<std::string> registry;
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        // The explicit folder is used as it stands. Otherwise the data home is used if it is
        // absolute, so /data gives /data/ZephSelection/registry, and a relative one such as data
        // is passed over for .local/share below the home folder.
        std::string expected;
    } cases[] = {
        {"explicit folder", "/srv/reg", "/data", "/home/u", "/srv/reg"},
        {"empty explicit folder", "", "/data", "/home/u", "/data/ZephSelection/registry"},
        {"data home", std::nullopt, "/data", "/home/u", "/data/ZephSelection/registry"},
        {"relative data home", std::nullopt, "data", "/home/u",
         "/home/u/.local/share/ZephSelection/registry"},
        {"home", std::nullopt, std::nullopt, "/home/u",
         "/home/u/.local/share/ZephSelection/registry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three variables are controlled in each case, so that the real environment of the
        // test run cannot decide the result.
        const test::CScopedEnvironment registry("ZEPH_REGISTRY", c.registry);
        const test::CScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const test::CScopedEnvironment home("HOME", c.home);
        std::string folder;
        ASSERT_EQ(CRegistryStore::DefaultFolder(folder), S_OK);
        EXPECT_EQ(folder, c.expected);
    }
}

} // namespace
} // namespace zeph::detail
