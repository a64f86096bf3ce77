// What the registry keeps of stores as players have them: kept as a link into a folder of their
// own, grown past the size limit, unreadable to them, and the damaged copies piling up beside.
#include "registry_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kClean = "tarvos-registry 1\nkey \"Software\\Tarvos\"\n"
                           "value \"Width\" 4 4 20030000\nvalue \"Height\" 4 4 58020000\nend\n";

std::size_t filesIn(const fs::path &folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

class RegistryKeeping : public RegistryTest {
protected:
    // Sets a value of the program's key and closes it; the result of the save.
    static LONG saveWidth() {
        HKEY key = createKey();
        setDword(key, "Width", 640);
        return RegCloseKey(key);
    }
};

// The save reaches the file a (relative) link points to, in its own folder, through a repair too;
// the link stays. A link leading nowhere or into a folder that cannot be written: nothing written.
TEST_F(RegistryKeeping, AStoreKeptAsALinkIsSavedThroughIt) {
    const std::string dotfiles = m_folder + "/dotfiles";
    for (const std::string &stored : {kClean, kClean + "junk\n"}) {
        startWithStore("");
        fs::remove(userFile());
        fs::create_directories(dotfiles);
        writeText(dotfiles + "/current_user.reg", stored);
        fs::create_symlink("dotfiles/current_user.reg", userFile());
        EXPECT_EQ(saveWidth(), ERROR_SUCCESS);
        EXPECT_EQ(fs::read_symlink(userFile()), "dotfiles/current_user.reg");
        EXPECT_NE(readText(dotfiles + "/current_user.reg").find("4 4 80020000"), std::string::npos);
        EXPECT_EQ(filesIn(dotfiles), 1u) << "no temporary file is left";
        EXPECT_EQ(readText(userFile().string() + ".damaged-1"), stored == kClean ? "" : stored);
    }

    startWithStore("");
    fs::remove(userFile());
    fs::create_symlink(m_folder + "/gone/current_user.reg", userFile());
    EXPECT_EQ(saveWidth(), ERROR_CANTWRITE);
    EXPECT_NE(seams::TakeDebugOutput().find(", which does not exist; nothing was written"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(m_folder + "/gone"));

    fs::remove(userFile());
    fs::create_directories(dotfiles);
    writeText(dotfiles + "/current_user.reg", kClean);
    fs::create_symlink(dotfiles + "/current_user.reg", userFile());
    fs::permissions(dotfiles,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    seams::ReloadRegistry();
    wherePermissionsHold([&] {
        EXPECT_EQ(saveWidth(), ERROR_CANTWRITE);
        EXPECT_NE(seams::TakeDebugOutput().find(" is a link to " + dotfiles), std::string::npos);
    });
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_EQ(readText(dotfiles + "/current_user.reg"), kClean);
}

// Junk appended past the size limit costs only the junk.
TEST_F(RegistryKeeping, AStoreGrownPastTheLimitKeepsItsIntactValues) {
    std::string grown = kClean;
    grown.resize(win32::registry::kMaxFileBytes + 1000, '\x9C');
    startWithStore(grown);
    HKEY key = createKey();
    EXPECT_EQ(bytesOf(key, "Width"), std::string("\x20\x03\0\0", 4));
    RegCloseKey(key);
    EXPECT_NE(seams::TakeDebugOutput().find("kept 2 intact value(s)"), std::string::npos);
    EXPECT_TRUE(readText(userFile().string() + ".damaged-1") == grown);
    EXPECT_LT(fs::file_size(userFile()), 200u);
}

// Only the newest three damaged copies stay, whatever numbers earlier ones took; a damaged store
// of which no copy can be kept is never replaced.
TEST_F(RegistryKeeping, OnlyTheNewestDamagedCopiesStayAndTheLastIsNeverLost) {
    for (int round = 1; round <= 30; ++round) {
        seams::ReloadRegistry();
        writeText(userFile(), "garbage " + std::to_string(round));
        saveWidth();
    }
    EXPECT_EQ(readText(userFile().string() + ".damaged-30"), "garbage 30");
    EXPECT_EQ(readText(userFile().string() + ".damaged-28"), "garbage 28");
    EXPECT_EQ(filesIn(m_folder), 4u);

    const std::string damaged = kClean + "junk\n";
    startWithStore(damaged);
    for (int n = 1; n <= 1000; ++n)
        writeText(userFile().string() + ".damaged-" + std::to_string(n), "old");
    EXPECT_EQ(saveWidth(), ERROR_SUCCESS);
    EXPECT_EQ(readText(userFile().string() + ".damaged-1001"), damaged);
    EXPECT_EQ(filesIn(m_folder), 4u);

    startWithStore(damaged);
    seams::InjectFailure("RegistryLink", seams::kFailAlways);
    seams::InjectFailure("RegistryCopy", seams::kFailAlways);
    EXPECT_EQ(saveWidth(), ERROR_CANTWRITE);
    EXPECT_EQ(readText(userFile()), damaged);
    seams::ClearFailures();
}

// A store the player cannot read is theirs to fix: defaults, a reason, and no save over it.
TEST_F(RegistryKeeping, AStoreThatCannotBeReadForItsPermissionsIsLeftInPlace) {
    writeText(userFile(), kClean);
    fs::permissions(userFile(), fs::perms::none);
    wherePermissionsHold([&] {
        HKEY key = createKey();
        EXPECT_EQ(bytesOf(key, "Width"), "<missing>");
        RegCloseKey(key);
        EXPECT_EQ(saveWidth(), ERROR_CANTWRITE);
        EXPECT_NE(seams::TakeDebugOutput().find("cannot read " + userFile().string() +
                                                " (Permission denied): settings start from"),
                  std::string::npos);
    });
    fs::permissions(userFile(), fs::perms::owner_read);
    EXPECT_EQ(readText(userFile()), kClean);
    EXPECT_EQ(filesIn(m_folder), 1u);
}

} // namespace
