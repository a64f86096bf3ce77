// What the registry keeps of stores that players really have: one kept as a link into a folder
// of their own, one grown past the size limit, one they cannot read, and the copies of damaged
// stores piling up beside it.
#include "registry_fixture.h"

#include <sys/stat.h>

namespace {

using RegistryKeeping = RegistryTest;
namespace fs = std::filesystem;

const std::string kClean = "tarvos-registry 1\n"
                           "key \"Software\"\n"
                           "key \"Software\\Tarvos\"\n"
                           "value \"Width\" 4 4 20030000\n"
                           "value \"Height\" 4 4 58020000\n"
                           "end\n";
const std::string kWidth800("\x20\x03\0\0", 4);

std::vector<fs::path> damagedCopies(const fs::path &store) {
    std::vector<fs::path> copies;
    for (const auto &entry : fs::directory_iterator(store.parent_path()))
        if (entry.path().filename().string().starts_with(store.filename().string() + ".damaged-"))
            copies.push_back(entry.path());
    return copies;
}

// Dotfile managers keep the file in a folder of their own and link it into place: a save reaches
// that file, and the link stays a link, even for a relative one and through a repair.
TEST_F(RegistryKeeping, AStoreKeptAsALinkIsSavedThroughIt) {
    for (const std::string &stored : {kClean, kClean + "junk after the end\n"}) {
        SCOPED_TRACE(stored.size());
        seams::ReloadRegistry();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder + "/dotfiles");
        writeText(m_folder + "/dotfiles/current_user.reg", stored);
        fs::create_symlink("dotfiles/current_user.reg", userFile());

        HKEY key = createKey();
        EXPECT_EQ(bytesOf(key, "Width"), kWidth800);
        setDword(key, "Width", 1024);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

        ASSERT_TRUE(fs::is_symlink(userFile()));
        EXPECT_EQ(fs::read_symlink(userFile()), "dotfiles/current_user.reg");
        EXPECT_NE(readText(m_folder + "/dotfiles/current_user.reg")
                      .find("value \"Width\" 4 4 "
                            "00040000"),
                  std::string::npos);
        EXPECT_EQ(
            std::distance(fs::directory_iterator(m_folder + "/dotfiles"), fs::directory_iterator()),
            1)
            << "no temporary file is left beside the target";
        if (stored != kClean) {
            EXPECT_EQ(readText(userFile().string() + ".damaged-1"), stored);
        }
        seams::TakeDebugOutput();
    }
}

// A link that leads nowhere, or into a folder that cannot be written: the save says why and
// writes nothing, the link and its file stay as they were.
TEST_F(RegistryKeeping, ALinkThatCannotBeWrittenThroughIsLeftAsItIs) {
    const std::string nowhere = m_folder + "/gone/current_user.reg";
    fs::create_symlink(nowhere, userFile());
    HKEY key = createKey();
    setDword(key, "Width", 640);
    EXPECT_EQ(RegCloseKey(key), ERROR_CANTWRITE);
    std::string trace = seams::TakeDebugOutput();
    EXPECT_NE(trace.find("cannot write " + userFile().string() + ": it is a link to " + nowhere +
                         ", which does not exist"),
              std::string::npos)
        << trace;
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_FALSE(fs::exists(m_folder + "/gone"));

    fs::remove(userFile());
    const std::string locked = m_folder + "/locked";
    fs::create_directories(locked);
    writeText(locked + "/current_user.reg", kClean);
    fs::create_symlink(locked + "/current_user.reg", userFile());
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    seams::ReloadRegistry();
    wherePermissionsHold([&] {
        HKEY key = createKey();
        EXPECT_EQ(bytesOf(key, "Width"), kWidth800);
        setDword(key, "Width", 640);
        EXPECT_EQ(RegCloseKey(key), ERROR_CANTWRITE);
        const std::string trace = seams::TakeDebugOutput();
        EXPECT_NE(trace.find("(" + userFile().string() + " is a link to " + locked),
                  std::string::npos)
            << trace;
    });
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_EQ(readText(locked + "/current_user.reg"), kClean);
}

// Junk appended after a store's end past the size limit costs only the junk.
TEST_F(RegistryKeeping, AStoreGrownPastTheLimitKeepsItsIntactValues) {
    std::string grown = kClean;
    const std::string junk(1000, '\x9C');
    while (grown.size() <= win32::registry::kMaxFileBytes)
        grown += junk;
    startWithStore(grown);

    HKEY key = createKey();
    EXPECT_EQ(bytesOf(key, "Width"), kWidth800);
    EXPECT_EQ(bytesOf(key, "Height"), std::string("\x58\x02\0\0", 4));
    RegCloseKey(key);
    const std::string trace = seams::TakeDebugOutput();
    EXPECT_NE(trace.find("kept 2 intact value(s)"), std::string::npos) << trace;
    EXPECT_TRUE(readText(userFile().string() + ".damaged-1") == grown);
    EXPECT_EQ(readText(userFile()), kClean);
}

// Each damaged start keeps a copy, but only the newest few stay; and a store that cannot be kept
// is never replaced, whatever number its copies have reached.
TEST_F(RegistryKeeping, OnlyTheNewestDamagedCopiesStayAndTheLastIsNeverLost) {
    for (int round = 1; round <= 30; ++round) {
        seams::ReloadRegistry();
        writeText(userFile(), "garbage " + std::to_string(round));
        HKEY key = nullptr;
        RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
    }
    std::vector<std::string> kept;
    for (const fs::path &copy : damagedCopies(userFile()))
        kept.push_back(readText(copy));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"garbage 28", "garbage 29", "garbage 30"}));

    // Copies numbered up to 1000 already (as an older program left them).
    const std::string damaged = kClean + std::string(100, '\x9C');
    startWithStore(damaged);
    for (int n = 1; n <= 1000; ++n)
        writeText(userFile().string() + ".damaged-" + std::to_string(n), "old");
    HKEY key = createKey();
    setDword(key, "Width", 640);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_TRUE(readText(userFile().string() + ".damaged-1001") == damaged);
    EXPECT_EQ(damagedCopies(userFile()).size(), 3u);
    seams::TakeDebugOutput();

    // No second name and no copy can be made: the damaged store stays as it is.
    startWithStore(damaged);
    seams::InjectFailure("RegistryLink", seams::kFailAlways);
    seams::InjectFailure("RegistryCopy", seams::kFailAlways);
    key = createKey();
    setDword(key, "Width", 640);
    EXPECT_EQ(RegCloseKey(key), ERROR_CANTWRITE);
    EXPECT_TRUE(readText(userFile()) == damaged);
    EXPECT_NE(seams::TakeDebugOutput().find("changes are not saved"), std::string::npos);
}

// A store the player cannot read for its permissions is theirs to fix: the program runs on
// defaults, says why, and neither moves it nor saves over it.
TEST_F(RegistryKeeping, AStoreThatCannotBeReadForItsPermissionsIsLeftInPlace) {
    writeText(userFile(), kClean);
    fs::permissions(userFile(), fs::perms::none);
    wherePermissionsHold([&] {
        HKEY key = createKey();
        EXPECT_EQ(bytesOf(key, "Width"), "<missing>");
        setDword(key, "Width", 640);
        EXPECT_EQ(RegCloseKey(key), ERROR_CANTWRITE);
        const std::string trace = seams::TakeDebugOutput();
        EXPECT_NE(trace.find("cannot read " + userFile().string() +
                             " (Permission denied): settings start from their defaults"),
                  std::string::npos)
            << trace;
    });
    fs::permissions(userFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readText(userFile()), kClean);
    EXPECT_TRUE(damagedCopies(userFile()).empty());
}

} // namespace
