/*
 * Checks choosing a file by dialog, searching for one below the current folder, and the name
 * queries on a path. The dialog tests use a scripted dialog that plays back prepared answers and
 * records each request, so the start folder and the filter can be inspected. A chosen file's
 * folder is remembered in a small file in the data folder, which later dialogs read first. The
 * search walks subfolders and lets a criteria object judge the names offered to it.
 */
#include "foundation/FPFilePath.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ContentFolderFixture.h"
#include "foundation/CurrentDirectoryChanger.h"
#include "foundation/FPScriptedFileDialog.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are. A missing file reads as an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FPFilePathDialogTest : public ContentFolderFixture {
 protected:
  void SetUp() override {
    ContentFolderFixture::SetUp();
    // The dialog is a member of the fixture and is installed by address, so TearDown has to
    // withdraw it before the member is destroyed.
    SetFileDialogImp(&m_dialog);
  }
  void TearDown() override { SetFileDialogImp(nullptr); }

  fs::path LastFolderFile() const { return Data() / "SaveFileLocPref.cfg"; }

  FPScriptedFileDialog m_dialog;
};

TEST_F(FPFilePathDialogTest, FirstDialogStartsInTheTypeFolderThenInTheLastFolderChosen) {
  const fs::path process = fs::current_path();
  const fs::path elsewhere = Outside() / "My Games";
  fs::create_directories(elsewhere);
  // Answers are used in the order added; nullopt stands for a cancelled dialog.
  m_dialog.AddAnswer((elsewhere / "turn1.tvg").string());
  m_dialog.AddAnswer(std::nullopt);

  FPFilePath path;
  ASSERT_TRUE(path.OpenFileDialog("Load Saved Game", 3));
  EXPECT_EQ(path.GetPath(), (elsewhere / "turn1.tvg").string());
  // Nothing is remembered yet, so the folder of type 3 is used.
  EXPECT_EQ(m_dialog.GetRequests()[0].startFolder, Data() / "Saved Games");
  EXPECT_FALSE(m_dialog.GetRequests()[0].save);
  EXPECT_EQ(ReadText(LastFolderFile()), elsewhere.string() + "\n");

  FPFilePath map;
  EXPECT_FALSE(map.OpenFileDialog("Open Map", 0));
  // The remembered folder wins over the Maps folder that type 0 would otherwise give.
  EXPECT_EQ(m_dialog.GetRequests()[1].startFolder, elsewhere);
  // The game keeps a current folder of its own, apart from the working directory of the process,
  // and a dialog must disturb neither.
  EXPECT_EQ(GetCurrentDirectory(), Root());
  EXPECT_EQ(fs::current_path(), process);
  // A cancelled dialog remembers nothing new.
  EXPECT_EQ(ReadText(LastFolderFile()), elsewhere.string() + "\n");
}

TEST_F(FPFilePathDialogTest, SaveDialogCarriesTheTypeAndTheProposedName) {
  FPFilePath path;
  // No answer was prepared, which counts as cancelled; the request is recorded all the same.
  EXPECT_FALSE(path.SaveFileDialog("Save Scenario", 5, "Caen.tvs"));
  const FPFileDialogRequest& request = m_dialog.GetRequests().at(0);
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.title, "Save Scenario");
  EXPECT_EQ(request.defaultExtension, ".tvs");
  EXPECT_EQ(request.proposedName, "Caen.tvs");
  EXPECT_EQ(request.filter,
            "Tarvex Scenarios (*.tvs)|*.tvs|Tarvex Saved Games (*.tvg)|*.tvg|All Files (*.*)|*.*||");
  // Cancelling must not create the file.
  EXPECT_FALSE(fs::exists(LastFolderFile()));
}

TEST_F(FPFilePathDialogTest, UnusableRememberedFolderFallsBack) {
  fs::create_directories(Root() / "Scenarios");
  struct Case {
    const char* name;
    std::string contents;
    fs::path expected;
  };
  // Content that cannot be a folder name falls back to the folder of the file type. A well-formed
  // name whose folder is gone leads to the game folder instead. A carriage return before the line
  // end is dropped.
  const Case cases[] = {
      {"empty file", "", Root() / "Scenarios"},
      {"blank first line", "\nsomething", Root() / "Scenarios"},
      {"overlong line", std::string(5000, 'a'), Root() / "Scenarios"},
      {"folder gone", (Outside() / "gone").string() + "\n", Root()},
      {"windows line end", Outside().string() + "\r\n", Outside()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(LastFolderFile(), c.contents);
    FPFilePath path;
    EXPECT_FALSE(path.OpenFileDialog("Open Scenario", 2));
    EXPECT_EQ(m_dialog.GetRequests().back().startFolder, c.expected);
  }
}

TEST_F(FPFilePathDialogTest, AFifoInPlaceOfTheRememberedFolderIsPassedOverWithoutBlocking) {
  fs::create_directories(Root() / "Scenarios");
  fs::create_directories(LastFolderFile().parent_path());
  // Opening a pipe for reading normally waits for a writer. None exists here, so a plain open
  // would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(LastFolderFile().c_str(), 0600), 0);
  m_dialog.AddAnswer((Outside() / "a.tvs").string());
  FPFilePath path;
  ASSERT_TRUE(path.OpenFileDialog("Open Scenario", 2));
  EXPECT_EQ(m_dialog.GetRequests().back().startFolder, Root() / "Scenarios");
}

TEST_F(FPFilePathDialogTest, RememberingAFolderNeverOverwritesOrFollowsWhatLiesBesideTheFile) {
  fs::create_directories(LastFolderFile().parent_path());
  WriteFile(Outside() / "outside.txt", "outside");
  // Occupies two likely names for a temporary file next to the real one: a plain file that must
  // not be overwritten, and a link whose target must not be written through.
  fs::path userFile = LastFolderFile();
  userFile += ".new";
  WriteFile(userFile, "mine");
  fs::path link = LastFolderFile();
  link += ".tmp";
  ASSERT_EQ(symlink((Outside() / "outside.txt").c_str(), link.c_str()), 0);
  const auto before = std::distance(fs::directory_iterator(LastFolderFile().parent_path()), {});
  m_dialog.AddAnswer((Outside() / "a.tvs").string());
  FPFilePath path;
  ASSERT_TRUE(path.OpenFileDialog("Open Scenario", 2));
  EXPECT_EQ(ReadText(LastFolderFile()), Outside().string() + "\n");
  EXPECT_EQ(ReadText(userFile), "mine");
  EXPECT_EQ(ReadText(Outside() / "outside.txt"), "outside");
  // Exactly one entry more, the remembered folder file itself, so no temporary file was left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(LastFolderFile().parent_path()), {}), before + 1);
}

TEST_F(FPFilePathDialogTest, TypesWithoutAFolderStartInTheCurrentFolder) {
  FPFilePath path;
  EXPECT_FALSE(path.OpenFileDialog("Import", 7));
  // Type 7 has no folder of its own and nothing is remembered, which leaves the current folder.
  EXPECT_EQ(m_dialog.GetRequests().back().startFolder, Root());
}

// The network's search for a scenario: the name, and the file's size read
// through the current folder, which is the file's folder while it is asked.
class NameAndSizeCriteria : public FPFileSpecCriteria {
 public:
  NameAndSizeCriteria(std::string name, uintmax_t size) : m_name(std::move(name)), m_size(size) {}
  bool Matches(const char* fileName) override {
    // Recorded before any test, so the list also holds the names that were offered and rejected.
    asked.emplace_back(fileName);
    if (strcasecmp(fileName, m_name.c_str()) != 0) return false;
    std::error_code error;
    // A failed size query returns the largest value, which could equal m_size, so the error is
    // checked as well.
    return fs::file_size(ResolveInCurrentDirectory(fileName), error) == m_size && !error;
  }
  std::vector<std::string> asked;

 private:
  std::string m_name;
  uintmax_t m_size;
};

using FPFilePathSearchTest = ContentFolderFixture;

TEST_F(FPFilePathSearchTest, FindsAFileTwoFoldersDownAndKeepsTheCurrentFolder) {
  WriteFile(Root() / "Scenarios" / "Normandy" / "caen.TVS", "12345");
  // Two bytes instead of five: the name matches, but the size rejects it, so the search has to go
  // on into the subfolder.
  WriteFile(Root() / "Scenarios" / "Caen.tvs", "12");  // same name, other file
  CurrentDirectoryChanger scenarios("Scenarios");
  NameAndSizeCriteria criteria("Caen.tvs", 5);
  FPFilePath path;
  ASSERT_TRUE(path.FindFile(criteria));
  // The result carries the spelling on disk, not the one searched for.
  EXPECT_EQ(path.GetPath(), (Root() / "Scenarios" / "Normandy" / "caen.TVS").string());
  EXPECT_EQ(GetCurrentDirectory(), Root() / "Scenarios");
}

TEST_F(FPFilePathSearchTest, FollowsNoLinksAndStopsAtTheDepthLimit) {
  WriteFile(Outside() / "outside" / "Caen.tvs", "12345");
  fs::create_directories(Root() / "Scenarios");
  fs::create_directory_symlink(Outside() / "outside", Root() / "Scenarios" / "link");
  fs::create_symlink(Outside() / "outside" / "Caen.tvs", Root() / "Scenarios" / "Caen.tvs");
  // A loop of links would never end if links were followed.
  fs::create_directory_symlink(Root() / "Scenarios", Root() / "Scenarios" / "loop");
  fs::path deep = Root() / "Scenarios";
  // Runs kMaxSearchDepth + 1 times, which puts the file one level beyond reach.
  for (int i = 0; i <= FPFilePath::kMaxSearchDepth; ++i) deep /= "d";
  WriteFile(deep / "Caen.tvs", "12345");

  CurrentDirectoryChanger scenarios("Scenarios");
  NameAndSizeCriteria criteria("Caen.tvs", 5);
  FPFilePath path;
  EXPECT_FALSE(path.FindFile(criteria));
  // Neither the linked file nor those behind linked folders were even offered, nor was the one too
  // deep.
  EXPECT_TRUE(criteria.asked.empty());

  // One level less is within reach.
  fs::rename(deep / "Caen.tvs", deep.parent_path() / "Caen.tvs");
  EXPECT_TRUE(path.FindFile(criteria));
}

TEST_F(FPFilePathSearchTest, FilesAreOfferedInNameOrder) {
  for (const char* name : {"b.tvs", "a.tvs", "c.tvs"}) WriteFile(Root() / "s" / name);
  WriteFile(Root() / "s" / "a" / "z.tvs");
  CurrentDirectoryChanger folder("s");
  NameAndSizeCriteria criteria("none", 0);
  FPFilePath path;
  EXPECT_FALSE(path.FindFile(criteria));
  // The name none matches nothing, so the search runs to its end. The file in subfolder a comes
  // first, followed by the files of s in name order, although they were created in another order.
  EXPECT_EQ(criteria.asked, (std::vector<std::string>{"z.tvs", "a.tvs", "b.tvs", "c.tvs"}));
}

TEST_F(FPFilePathSearchTest, SetIfReadableAndNames) {
  WriteFile(Root() / "Maps" / "Caen.tvp", "map");
  FPFilePath path("unchanged");
  EXPECT_FALSE(path.SetIfReadable("Maps\\Missing.tvp"));
  // A folder is not a readable file; like a missing one, it leaves the path as it was.
  EXPECT_FALSE(path.SetIfReadable("Maps"));
  EXPECT_EQ(path.GetPath(), "unchanged");
  ASSERT_TRUE(path.SetIfReadable("maps\\caen.tvp"));
  EXPECT_EQ(path.GetPath(), (Root() / "Maps" / "Caen.tvp").string());

  std::string text;
  EXPECT_TRUE(path.GetFileName(text));
  EXPECT_EQ(text, "Caen.tvp");
  EXPECT_TRUE(path.GetRelativePath(text));
  // Relative to the game folder, with forward slashes.
  EXPECT_EQ(text, "Maps/Caen.tvp");

  std::ifstream in;
  path.OpenInput(in, std::ios::binary);
  std::string contents;
  in >> contents;
  EXPECT_EQ(contents, "map");

  FPFilePath outside((Outside() / "x.tvp").string());
  // A path outside the game folder has no relative form, and the call says so by returning false.
  EXPECT_FALSE(outside.GetRelativePath(text));
}

}  // namespace
