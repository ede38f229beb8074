/*
 * Checks the key and value store for player prefs, first through the in-memory store and then
 * through the one that keeps a JSON file. Most file tests follow one path: set values, call
 * Commit_If_Dirty, then open a second store on the same path, since only that shows what reached
 * the disk. Loading happens in the store's constructor, so a Warnings collector has to exist
 * before the store whose load it listens to. Some tests change state of the whole process, such as
 * the file size limit, a signal handler or environment variables, and put it back at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/services/native/file_prefs.h"
#include "engine/services/prefs.h"
#include "test_support.h"

using namespace engine;
using services_test::Read_File;
using services_test::Temp_Folder;
using services_test::Warnings;
using services_test::Write_File;
using ::testing::HasSubstr;

TEST(Prefs_Store, Reads_Give_Defaults_For_Missing_Keys_And_For_The_Other_Type) {
    Memory_Prefs_Store store;
    store.Set_Int("Coins", 120);
    store.Set_String("Shop_Data", "{\"a\":1}");

    // The defaults differ from the stored values, so a returned 7 or "x" can only be the default
    // and not a converted value.
    EXPECT_EQ(store.Get_Int("Coins", 7), 120);
    EXPECT_EQ(store.Get_String("Shop_Data", "x"), "{\"a\":1}");
    EXPECT_EQ(store.Get_Int("Missing", 7), 7);
    EXPECT_EQ(store.Get_String("Missing", "x"), "x");
    EXPECT_EQ(store.Get_Int("Shop_Data", 7), 7) << "a string read as an integer";
    EXPECT_EQ(store.Get_String("Coins", "x"), "x") << "an integer read as a string";
    EXPECT_TRUE(store.Has_Key("Coins"));
    EXPECT_FALSE(store.Has_Key("Missing"));

    store.Set_String("Coins", "many");  // a set may change the type
    // A key has one value of one type. Getting -1 and not 120 shows that the string replaced the
    // integer instead of lying beside it.
    EXPECT_EQ(store.Get_Int("Coins", -1), -1);
    EXPECT_EQ(store.Get_String("Coins"), "many");
}

TEST(Prefs_Store, Deleting_Removes_Keys_And_Counts_As_A_Change) {
    Memory_Prefs_Store store;
    store.Set_Int("A", 1);
    store.Set_Int("B", 2);
    // The two sets made the store dirty. Committing first means the later dirty checks see only
    // what the deletes do.
    store.Commit_If_Dirty();
    ASSERT_FALSE(store.Is_Dirty());

    store.Delete_Key("Missing");
    EXPECT_FALSE(store.Is_Dirty()) << "deleting an absent key changes nothing";
    store.Delete_Key("A");
    EXPECT_FALSE(store.Has_Key("A"));
    EXPECT_EQ(store.Get_Int("A", 5), 5);
    EXPECT_TRUE(store.Is_Dirty());
    // "B" is still stored here, so Delete_All has something to remove.
    store.Delete_All();
    EXPECT_TRUE(store.Entries().empty());
}

TEST(Prefs_Store, Five_Sets_In_One_Frame_Are_One_Commit_And_Are_Observed) {
    Memory_Prefs_Store store;
    std::vector<std::string> seen;
    // The callbacks are given in the order set, delete, commit. The last is told whether the write
    // worked, so a failed commit would show up in the list too.
    store.Set_Observer({[&](const std::string& key, const Prefs_Value&) { seen.push_back("set " + key); },
                        [&](const std::string& key) { seen.push_back("delete " + key); },
                        [&](bool written) { seen.push_back(written ? "commit" : "commit failed"); }});

    store.Set_Int("Coins", 10);
    store.Set_Int("Current_Level_Index", 4);
    store.Set_String("Shop_Data", "[]");
    store.Set_String("Shop_Screen_v02_Data", "{}");
    store.Set_Int("Save_Data_Version", 3);
    store.Commit_If_Dirty();  // end of frame
    store.Commit_If_Dirty();  // a frame with no change

    // The second commit call finds nothing dirty, so it adds neither to the count nor to the
    // observer's list.
    EXPECT_EQ(store.Commit_Count(), 1);
    EXPECT_THAT(seen, ::testing::ElementsAre("set Coins", "set Current_Level_Index", "set Shop_Data",
                                             "set Shop_Screen_v02_Data", "set Save_Data_Version", "commit"));
}

TEST(Prefs_Store, A_Failed_Commit_Keeps_Values_And_Is_Retried_With_The_Next_Change_Not_Every_Frame) {
    Memory_Prefs_Store store;
    store.Set_Fail_Writes(true);
    store.Set_Int("Coins", 10);
    store.Commit_If_Dirty();
    EXPECT_EQ(store.Get_Int("Coins"), 10);
    // Two flags part ways here. The failed attempt clears the dirty flag, which drives the commit
    // at the end of a frame, while the unsaved flag stays up until a write works.
    EXPECT_TRUE(store.Has_Unsaved_Changes());
    EXPECT_FALSE(store.Is_Dirty()) << "a failing backend is not hammered every frame";

    store.Set_Fail_Writes(false);
    // Writes would work again, but nothing is dirty, so this call does nothing. The count of 0
    // also shows that the failed attempt was not counted.
    store.Commit_If_Dirty();
    EXPECT_EQ(store.Commit_Count(), 0);
    // Goes by the unsaved flag and not the dirty one, so it writes values that Commit_If_Dirty
    // passes over after a failure.
    store.Commit_Unsaved();  // what the host does at exit
    EXPECT_EQ(store.Commit_Count(), 1);
    EXPECT_FALSE(store.Has_Unsaved_Changes());
}

// Gives each test its own folder and save path, because the test framework builds a new fixture
// object for every test.
class File_Prefs : public ::testing::Test {
protected:
    Temp_Folder folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::string path = folder.File("prefs.json");

    // Writes a known save through a store of its own and keeps the exact bytes, so that a test can
    // later tell whether the file was touched. A failed ASSERT here only leaves this helper; the
    // calling test goes on.
    void Save_Old_File() {
        File_Prefs_Store store(path);
        store.Set_Int("Coins", 5);
        store.Set_String("Shop_Data", "old");
        store.Commit_If_Dirty();
        old_text = Read_File(path);
        ASSERT_FALSE(old_text.empty());
    }
    std::string old_text;
};

TEST_F(File_Prefs, Commits_A_Readable_Json_Object_That_Loads_Back) {
    {
        File_Prefs_Store store(folder.File("new/sub/prefs.json"));  // folders are created as needed
        store.Set_Int("Coins", -42);
        store.Set_String("Shop_Data", "{\"Cap\":4} and \"quotes\"");
        store.Commit_If_Dirty();
    }
    std::string text = Read_File(folder.File("new/sub/prefs.json"));
    // These two checks pin the text on disk, with a space after the colon and inner quotes
    // escaped, and not just the values read back from it.
    EXPECT_THAT(text, HasSubstr("\"Coins\": -42"));
    EXPECT_THAT(text, HasSubstr("\"Shop_Data\": \"{\\\"Cap\\\":4} and \\\"quotes\\\"\""));

    File_Prefs_Store loaded(folder.File("new/sub/prefs.json"));
    EXPECT_EQ(loaded.Get_Int("Coins"), -42);
    EXPECT_EQ(loaded.Get_String("Shop_Data"), "{\"Cap\":4} and \"quotes\"");
    EXPECT_FALSE(loaded.Is_Dirty());
    // The names listed are those directly in the folder, so "new" stands for the whole tree below
    // it.
    EXPECT_THAT(folder.Names(), ::testing::ElementsAre("new"));
}

TEST_F(File_Prefs, A_Commit_Stopped_Before_The_Rename_Leaves_The_Old_File_Whole) {
    Save_Old_File();
    {
        File_Prefs_Store store(path);
        store.Set_Int("Coins", 999);
        // The hook runs when the temporary file is written but not yet renamed. Returning false
        // stops the commit there, which leaves both the old save and the temporary file on disk.
        store.Set_Before_Rename_Hook([] { return false; });  // the crash
        store.Commit_If_Dirty();
    }
    EXPECT_EQ(Read_File(path), old_text);
    // What a crashed game leaves behind: this test's process is alive, so pretend it was another one.
    std::filesystem::rename(path + ".tmp-" + std::to_string(getpid()), path + ".tmp-999999999");
    // The leftover now carries process id 999999999, which is higher than Linux hands out, so no
    // living process can own it.
    File_Prefs_Store after_restart(path);
    EXPECT_EQ(after_restart.Get_Int("Coins"), 5);
    after_restart.Set_Int("Coins", 6);  // the stale temporary file does not get in the way
    after_restart.Commit_If_Dirty();
    EXPECT_EQ(File_Prefs_Store(path).Get_Int("Coins"), 6);
    // The leftover is gone as well, so the store clears away temporary files of processes that no
    // longer run.
    EXPECT_THAT(folder.Names(), ::testing::ElementsAre("prefs.json"));
}

TEST_F(File_Prefs, A_File_That_Cannot_Be_Parsed_Is_Set_Aside_Named_In_One_Warning) {
    struct Case {
        const char* what;
        const char* text;
    };
    // The first three texts are not complete JSON. The last three are valid JSON whose top level
    // is not an object, and they must be treated the same way.
    for (auto [what, text] :
         {Case{"zero bytes", ""}, Case{"cut short", "{\"Coins\": 1"}, Case{"binary", "\x01\xff\x00"},
          Case{"an array", "[1,2]"}, Case{"a number", "12"}, Case{"a string", "\"Coins\""}}) {
        // A new folder for each case keeps a file set aside in one case from being seen in the
        // next.
        Temp_Folder case_folder;
        std::string case_path = case_folder.File("prefs.json");
        Write_File(case_path, text);
        Warnings warnings;

        File_Prefs_Store store(case_path);

        EXPECT_TRUE(store.Entries().empty()) << what;
        ASSERT_EQ(warnings.lines.size(), 1u) << what;
        ASSERT_THAT(store.Set_Aside_Path(), HasSubstr(case_path + ".corrupt-")) << what;
        // The warning must give the new path of the file, since nothing is left at the old one.
        EXPECT_THAT(warnings.lines[0], HasSubstr(store.Set_Aside_Path())) << what;
        EXPECT_EQ(Read_File(store.Set_Aside_Path()), text) << what << ": the bad file is kept as it was";
        EXPECT_FALSE(std::filesystem::exists(case_path)) << what;

        // Setting the file aside frees the path, so the same store can save there at once, and
        // that save must not touch the file set aside.
        store.Set_Int("Coins", 1);
        store.Commit_If_Dirty();
        EXPECT_EQ(File_Prefs_Store(case_path).Get_Int("Coins"), 1) << what;
        EXPECT_EQ(Read_File(store.Set_Aside_Path()), text) << what;
    }
}

TEST_F(File_Prefs, A_File_Larger_Than_Any_Save_Is_Set_Aside_Unread) {
    // Valid JSON, so only its size tells it apart from a save.
    const std::string text = "{\"Coins\": 1, \"Padding\": \"" +
                             std::string(static_cast<size_t>(File_Prefs_Store::Max_File_Size), 'x') + "\"}";
    // The padding alone is as long as the limit, and the 27 characters around it put the file 27
    // bytes over.
    Write_File(path, text);
    Warnings warnings;
    File_Prefs_Store store(path);
    EXPECT_TRUE(store.Entries().empty());
    ASSERT_EQ(warnings.lines.size(), 1u);
    ASSERT_THAT(store.Set_Aside_Path(), HasSubstr(path + ".corrupt-"));
    EXPECT_THAT(warnings.lines[0], HasSubstr("bytes, more than a save can"));
    EXPECT_EQ(std::filesystem::file_size(store.Set_Aside_Path()), text.size()) << "kept as it was";
    store.Set_Int("Coins", 2);
    store.Commit_If_Dirty();
    EXPECT_EQ(File_Prefs_Store(path).Get_Int("Coins"), 2);
}

// A commit never writes what the next start would refuse to read: it leaves undeclared keys out, the
// largest first, and writes the declared ones whole or not at all.
TEST_F(File_Prefs, A_Commit_Stays_Within_The_Size_That_Is_Read) {
    // The last case below spells this limit out as 1048576 in its warning text, so a change of
    // Max_File_Size has to be made there too.
    const size_t limit = static_cast<size_t>(File_Prefs_Store::Max_File_Size);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, size_t>> foreign;  // undeclared keys and their lengths
        size_t shop_data;                                     // the length of the declared key's new value
        std::vector<std::string> kept_foreign;                // "" when the commit must fail
        const char* warning;
    };
    // In the second case the foreign values take 524288 + 523988 + 10 = 1048286 characters, which
    // still fits. Adding 600 makes 1048886, over the limit of 1048576. "Big" is the longest
    // despite its name, and leaving it out is enough, so "Bigger" and "Small" stay.
    const Case cases[] = {
        {"one foreign key makes room", {{"Junk", limit - 200}}, 400, {}, "are left out: \"Junk\""},
        {"the largest foreign key goes first, the small one stays",
         {{"Big", limit / 2}, {"Bigger", limit / 2 - 300}, {"Small", 10}},
         600,
         {"Bigger", "Small"},
         "are left out: \"Big\""},
        {"the declared keys alone would pass it", {{"Junk", 10}}, limit, {"Junk"}, "more than the 1048576"},
    };
    for (const auto& c : cases) {
        Temp_Folder case_folder;
        const std::string case_path = case_folder.File("prefs.json");
        {
            File_Prefs_Store store(case_path);
            store.Set_Int("Coins", 652);
            // No key is declared in this store, and Shop_Data is not there yet, so the file fits
            // and all foreign keys get written.
            for (const auto& [key, length] : c.foreign) store.Set_String(key, std::string(length, 'j'));
            store.Commit_If_Dirty();
        }
        const std::string before = Read_File(case_path);
        ASSERT_LE(before.size(), limit) << c.what << ": the store starts readable";
        Warnings warnings;
        // A second store is opened so that the foreign keys come from the file, as they would at a
        // new start, and not from sets in the same run.
        File_Prefs_Store store(case_path);
        ASSERT_EQ(store.Get_Int("Coins"), 652) << c.what;
        // Declaring marks the keys that must be kept. Keys without a declaration are the ones a
        // commit may leave out to make room.
        store.Declare_Key("Coins");
        store.Declare_Key("Shop_Data");
        store.Set_String("Shop_Data", std::string(c.shop_data, 's'));
        store.Commit_If_Dirty();
        // A value as long as the limit cannot fit once its key and quotes are added, even with
        // every foreign key left out. Then kept_foreign is not looked at, because the loop moves
        // on before that check.
        const bool fails = c.shop_data >= limit;
        const std::string after = Read_File(case_path);
        EXPECT_LE(after.size(), limit) << c.what;
        ASSERT_EQ(warnings.lines.size(), 1u) << c.what;
        EXPECT_THAT(warnings.lines[0], HasSubstr(c.warning)) << c.what;
        if (fails) {
            EXPECT_EQ(after, before) << c.what << ": the old file stays";
            EXPECT_EQ(store.Get_String("Shop_Data").size(), c.shop_data) << c.what << ": kept in memory";
            continue;
        }
        // Loading again without anything being set aside proves that the size check on reading
        // accepts what the commit wrote.
        File_Prefs_Store reloaded(case_path);
        EXPECT_TRUE(reloaded.Set_Aside_Path().empty()) << c.what;
        EXPECT_EQ(reloaded.Get_Int("Coins"), 652) << c.what;
        EXPECT_EQ(reloaded.Get_String("Shop_Data"), std::string(c.shop_data, 's')) << c.what << ": written whole";
        std::vector<std::string> foreign;
        // Collects what is neither Coins nor Shop_Data, in the order Entries gives. The names in
        // kept_foreign have to be listed in that same order.
        for (const auto& [key, value] : reloaded.Entries())
            if (key != "Coins" && key != "Shop_Data") foreign.push_back(key);
        EXPECT_EQ(foreign, c.kept_foreign) << c.what;

        store.Set_Int("Coins", 653);  // the next commit leaves the same key out without saying so again
        store.Commit_If_Dirty();
        EXPECT_EQ(warnings.lines.size(), 1u) << c.what;
        EXPECT_EQ(File_Prefs_Store(case_path).Get_Int("Coins"), 653) << c.what;
    }
}

TEST_F(File_Prefs, A_Commit_Writes_Through_A_Symbolic_Link_And_Keeps_The_Files_Mode) {
    struct Case {
        const char* what;
        bool link;
        std::filesystem::perms mode;
    };
    using std::filesystem::perms;
    // A commit renames a new file over the old one. By itself that would turn a link into a plain
    // file and give the save the new file's mode, so the cases mix links with modes 0600 and 0644.
    for (const auto& c : {Case{"a private file", false, perms::owner_read | perms::owner_write},
                          Case{"a link to a private file", true, perms::owner_read | perms::owner_write},
                          Case{"a link to a shared file", true,
                               perms::owner_read | perms::owner_write | perms::group_read | perms::others_read}}) {
        Temp_Folder case_folder;
        const std::string real = case_folder.File("saves/real.json");
        std::filesystem::create_directories(case_folder.File("saves"));
        Write_File(real, R"({"Coins": 5})");
        std::filesystem::permissions(real, c.mode);
        const std::string store_path = c.link ? case_folder.File("prefs.json") : real;
        // The system resolves a relative target from the link's own folder, not from the current
        // one, so a store that follows the link by hand must do the same.
        if (c.link) std::filesystem::create_symlink("saves/real.json", store_path);  // relative, as people make them
        {
            File_Prefs_Store store(store_path);
            EXPECT_EQ(store.Get_Int("Coins"), 5) << c.what;
            store.Set_Int("Coins", 6);
            store.Commit_If_Dirty();
        }
        if (c.link) {
            EXPECT_TRUE(std::filesystem::is_symlink(store_path)) << c.what << ": the link stays a link";
        }
        // Opened by its real path, so the check fails if the new save landed beside the link and
        // not in its target.
        EXPECT_EQ(File_Prefs_Store(real).Get_Int("Coins"), 6) << c.what;
        EXPECT_EQ(std::filesystem::status(real).permissions() & perms::all, c.mode) << c.what;
    }
}

TEST_F(File_Prefs, Entries_Of_Other_Types_Are_Skipped_With_A_Warning_Naming_The_Key) {
    // Two of the seven entries can be used. "Huge" is a whole number, but 3000000000 is past
    // 2147483647, the largest 32-bit integer, so it is skipped like the entries of other types.
    Write_File(path,
               R"({"Coins": 12, "Name": "Zo", "Ratio": 1.5, "Flag": true, "List": [1], "Huge": 3000000000,
                        "Nothing": null})");
    Warnings warnings;
    File_Prefs_Store store(path);

    EXPECT_EQ(store.Get_Int("Coins"), 12);
    EXPECT_EQ(store.Get_String("Name"), "Zo");
    EXPECT_EQ(store.Entries().size(), 2u);
    // Single bad entries do not condemn the file: it stays in place and the good entries are used.
    EXPECT_TRUE(store.Set_Aside_Path().empty());
    ASSERT_EQ(warnings.lines.size(), 5u);
    for (const char* key : {"\"Ratio\"", "\"Flag\"", "\"List\"", "\"Huge\"", "\"Nothing\""})
        EXPECT_THAT(warnings.lines, ::testing::Contains(HasSubstr(key)));
}

TEST_F(File_Prefs, A_Write_Failure_Keeps_The_Old_File_Warns_Once_And_Retries) {
    struct Case {
        const char* what;
        std::function<void()> break_disk, mend_disk;
    };
    // Must match the name the store gives its temporary file, because the first case blocks that
    // very path with a folder.
    std::string temporary = path + ".tmp-" + std::to_string(getpid());
    rlimit saved_limit{};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    // Left at its default, this signal would end the test process at the first write past the
    // limit.
    auto* saved_signal = signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    std::vector<Case> cases = {
        {"the temporary file cannot be created", [&] { std::filesystem::create_directory(temporary); },
         [&] { std::filesystem::remove(temporary); }},
        {"the disk fills up while writing",
         [&] {
             // Only the soft limit is lowered, which a process may raise again itself. At 16
             // bytes, a save with a value of 200 characters cannot be written whole.
             rlimit tiny = saved_limit;
             tiny.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &tiny);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &saved_limit); }},
    };
    for (auto& [what, break_disk, mend_disk] : cases) {
        // The round before left its own values in the file, so the old save is written anew for
        // each case.
        Save_Old_File();
        File_Prefs_Store store(path);
        Warnings warnings;

        break_disk();
        store.Set_String("Shop_Data", std::string(200, 'n'));
        store.Commit_If_Dirty();
        // The failed commit cleared the dirty flag. This new change sets it again, so the next
        // call is a second real attempt, yet the count below still allows one warning only.
        store.Set_Int("Coins", 77);
        store.Commit_If_Dirty();
        // Mended before the checks, since the size limit holds for every file the process writes,
        // including a log its output may go to.
        mend_disk();

        EXPECT_EQ(Read_File(path), old_text) << what;
        EXPECT_EQ(warnings.lines.size(), 1u) << what;
        if (!warnings.lines.empty()) {
            EXPECT_THAT(warnings.lines[0], HasSubstr(path)) << what;
        }
        EXPECT_EQ(store.Get_Int("Coins"), 77) << what;

        // The dirty flag is clear after the second failure, so Commit_If_Dirty would not write
        // here.
        store.Commit_Unsaved();
        File_Prefs_Store reloaded(path);
        EXPECT_EQ(reloaded.Get_Int("Coins"), 77) << what;
        EXPECT_EQ(reloaded.Get_String("Shop_Data"), std::string(200, 'n')) << what;
        EXPECT_FALSE(std::filesystem::exists(temporary)) << what;
    }
    signal(SIGXFSZ, saved_signal);
}

TEST_F(File_Prefs, A_Path_That_Is_Not_A_Regular_File_Is_Never_Written) {
    // A folder at the save path can be neither read as a save nor replaced by one. The store then
    // works from memory alone and says so through Can_Write.
    std::filesystem::create_directory(path);
    Warnings warnings;
    File_Prefs_Store store(path);
    store.Set_Int("Coins", 3);
    store.Commit_If_Dirty();
    EXPECT_FALSE(store.Can_Write());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(store.Get_Int("Coins"), 3);
    EXPECT_EQ(warnings.lines.size(), 2u) << "one for the load, one for the failed save";
}

TEST(File_Prefs_Path, Follows_Xdg_Data_Home_Else_Home) {
    // The values are copied into strings because the pointer from getenv may no longer hold after
    // a later setenv.
    std::string saved_xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    struct Case {
        const char* xdg;
        const char* expected;
    };
    setenv("HOME", "/home/zo", 1);
    // Only an absolute XDG_DATA_HOME counts. An empty or relative one falls back to .local/share
    // under HOME.
    for (auto [xdg, expected] :
         {Case{"/data", "/data/zorv/prefs.json"}, Case{"", "/home/zo/.local/share/zorv/prefs.json"},
          Case{"relative", "/home/zo/.local/share/zorv/prefs.json"}}) {
        setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(File_Prefs_Store::Default_Path(), expected) << xdg;
    }
    setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    // An empty saved value stands for a variable that was not set, so it is removed again and not
    // left behind empty.
    if (saved_xdg.empty()) unsetenv("XDG_DATA_HOME");
    setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(File_Prefs, A_Game_Killed_While_Saving_Leaves_One_Whole_Save) {
    std::set<int> saves_seen;
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child stays in the endless loop until it is killed, so it never returns into the
        // test framework and runs no further tests.
        if (child == 0) {
            File_Prefs_Store store(path);
            // Counting goes on from the save left by the round before, so the number tells how
            // many saves have been completed over all rounds.
            for (int save = store.Get_Int("Coins") + 1;; ++save) {
                for (const char* key : {"Coins", "Current_Level_Index", "Save_Data_Version"}) store.Set_Int(key, save);
                // Length and letter both follow from the save number, so a mix of two saves cannot
                // pass. Save 27, for example, has 4006 letters 'b', as 27 % 7 is 6 and 27 % 26 is
                // 1.
                store.Set_String("Shop_Data", std::string(4000 + save % 7, static_cast<char>('a' + save % 26)));
                store.Commit_If_Dirty();
            }
        }
        // Waits from 2 to 8 milliseconds, so that the kills land at different points of a save.
        usleep(2000 + 1500 * (round % 5));
        // SIGKILL cannot be caught, so the child gets no chance to finish a write or tidy up.
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the parent opens the file it was writing.
        waitpid(child, nullptr, 0);

        Warnings warnings;
        File_Prefs_Store after(path);
        EXPECT_TRUE(warnings.lines.empty()) << "round " << round;
        saves_seen.insert(after.Get_Int("Coins"));
        int save = after.Get_Int("Coins");
        EXPECT_EQ(after.Get_Int("Current_Level_Index"), save) << "round " << round;
        EXPECT_EQ(after.Get_Int("Save_Data_Version"), save) << "round " << round;
        // A save number of 0 means the child was killed before its first commit was done, and then
        // there is no Shop_Data to compare.
        if (save > 0) {
            EXPECT_EQ(after.Get_String("Shop_Data"), std::string(4000 + save % 7, static_cast<char>('a' + save % 26)));
        }
    }
    // Without this, the test would also pass if no child ever finished a save.
    EXPECT_GT(saves_seen.size(), 1u) << "the game should have got some saves done between kills";
}
