// The file updater over loopback: a scripted server with a gzip file list,
// first run, up-to-date run, deleted and excluded files, failed downloads,
// unsafe names, size mismatches, a failed manifest save, and one run
// against python3's own http.server.
#include "file_updater.h"
#include "http_test_gzip.h"
#include "http_test_server.h"
#include "python_http_server.h"
#include "test_hooks.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// One entry of the scripted pack: publish() puts it in the gzip list and, when serve is set, on
// the server as well; the listed size and hash may be made to disagree with the content.
struct remote_file {
  std::string name;
  std::string content; // served at /sp/<name>; empty string with serve = false: 404
  int listed_size;     // size written in the list (-1: the content's size)
  unsigned hash_seed;  // 0: the content's SHA-256 in the list, else a made-up hash
  // When false, publish() registers no target for the name, so a request for it gets the handler's
  // 404.
  bool serve;
};

// Builds the plain-text list that publish() gzips: a comment line, then one "hash size name" line
// per entry with the size right-aligned in 10 columns. For example, {"a.ogg", "AAAA", -1, 0, true}
// gives the SHA-256 of "AAAA", then "         4 a.ogg".
std::string list_text(const std::vector<remote_file> &files)
{
  std::string text = "# remote list\n";
  for (const auto &f : files) {
    // snprintf stops at 1999 characters, so an entry line longer than that comes out cut short.
    char line[2000];
    // A negative listed_size means the content's real length; "BB BB" lists 5.
    int size = f.listed_size >= 0 ? f.listed_size : (int)f.content.size();
    // A nonzero seed puts a made-up hash in the list that the served bytes cannot match; the
    // hash-bound tests rely on this.
    std::string hash = f.hash_seed ? http_test_hash(f.hash_seed) : http_test_sha256(f.content);
    snprintf(line, sizeof line, "%s %10d %s\n", hash.c_str(), size, f.name.c_str());
    text += line;
  }
  return text;
}

// Percent-encodes every byte outside 0x21..0x7e as %xx in lowercase hex, so the served key matches
// the target the updater asks for. For example, "sub/b c.ogg" becomes "sub/b%20c.ogg" and
// "bell\x07.ogg" becomes "bell%07.ogg".
std::string escape_target(const std::string &name)
{
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x21 || c > 0x7e) {
      // Four bytes hold '%', two hex digits and the terminating NUL.
      char e[4];
      snprintf(e, sizeof e, "%%%02x", c);
      out += e;
    } else {
      out.push_back((char)c);
    }
  }
  return out;
}

// What a tree holds: its folders (itself not counted) and the bytes of its
// files.
struct tree_size {
  int folders = 0;
  long long bytes = 0;
};

// Walks the tree recursively, counting folders and adding up the sizes of regular files; other
// entry kinds add nothing. The iterator throws if the path does not exist, so call this only after
// a run has made the destination.
tree_size size_of_tree(const std::string &path)
{
  tree_size size;
  for (const auto &item : std::filesystem::recursive_directory_iterator(path)) {
    if (item.is_directory())
      size.folders++;
    else if (item.is_regular_file())
      size.bytes += (long long)item.file_size();
  }
  return size;
}

// A global because the filter callback receives only the name and no user pointer; tests must
// clear it after use, or later runs in the same process will still filter.
std::string refused_name;
// Returns 1 to keep a listed name and 0 for the one name held in refused_name.
int filter_out_refused(const char *name) { return refused_name != name; }

// The message callback: each text is appended to the vector passed as user_data, where said()
// later looks for it.
void collect_message(void *user, const char *text) { ((std::vector<std::string> *)user)->push_back(text); }

} // namespace

// Each test gets its own loopback server that answers from the served map, and a temporary folder
// holding the destination, temporary download, manifest and exclude paths.
class FileUpdater : public ::testing::Test {
 protected:
  // Guards served: the server's handler reads it while the test body replaces it between runs.
  std::mutex mutex;
  std::map<std::string, std::string> served;
  // Answers the exact request target from served: 200 with the stored body, or 404 with body "no".
  // The body is copied under the lock and sent after the lock is released.
  http_test_server server{[this](int fd, const std::string &request) {
    std::string target = http_test_server::target_of(request);
    std::string body;
    bool found;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = served.find(target);
      found = it != served.end();
      if (found)
        body = it->second;
    }
    http_test_server::send_all(fd, found ? http_test_server::response(200, "OK", body)
                                         : http_test_server::response(404, "Not Found", "no"));
  }};
  http_test_temp_dir dir;
  std::string dest, temp, manifest, exclude;
  std::vector<std::string> messages;

  void SetUp() override
  {
    // The destination folder and the temporary file sit in different subfolders of dir, so a test
    // can check the destination tree without seeing the download in progress.
    dest = dir.file("sp");
    temp = dir.file("tmp/download.tmp");
    manifest = dir.file("manifest.txt");
    exclude = dir.file("exclude.txt");
  }

  // Replaces everything served: files that are left out, or that have serve unset, answer 404 from
  // then on. A leading '/' is dropped from the served key, so "/rooted.ogg" is found at
  // /sp/rooted.ogg.
  void publish(const std::vector<remote_file> &files)
  {
    std::lock_guard<std::mutex> lock(mutex);
    served.clear();
    served["/sp/files.gz"] = http_test_gzip(list_text(files));
    for (const auto &f : files) {
      if (f.serve)
        served["/sp/" + escape_target(f.name[0] == '/' ? f.name.substr(1) : f.name)] = f.content;
    }
  }

  // The manifest is loaded here, not in run(). Messages from loading it, such as the count of
  // deleted entries, therefore appear before run() is called, and a test that moves manifest must
  // do so before calling this.
  void configure(tesk_file_updater &u, bool with_exclude = false)
  {
    u.verbose = 1;
    u.http_port = server.port;
    u.message_callback = collect_message;
    u.user_data = &messages;
    EXPECT_EQ(1, u.set_destination_path(dest.c_str()));
    EXPECT_EQ(1, u.set_temporary_file(temp.c_str()));
    u.load_current_manifest(manifest.c_str());
    if (with_exclude) {
      EXPECT_EQ(1, u.load_exclude_manifest(exclude.c_str()));
    }
  }

  int run(tesk_file_updater &u) { return u.update("127.0.0.1", "/sp", "files.gz"); }

  // Matches a whole message exactly; a message that only contains the text does not count.
  bool said(const std::string &text) const
  {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }

  // Counts, over the whole test, the recorded requests whose target is exactly the given one. The
  // server's record is never cleared, so counts build up from one run to the next.
  size_t requests_for(const std::string &target)
  {
    size_t n = 0;
    for (const auto &r : server.recorded())
      n += http_test_server::target_of(r) == target;
    return n;
  }
};

// 4 + 5 = 9 bytes in all, and one name has a folder and a space, which must be escaped when
// requested.
static const std::vector<remote_file> two_files = {
    {"a.ogg", "AAAA", -1, 0, true},
    {"sub/b c.ogg", "BB BB", -1, 0, true},
};

// A first run against an empty manifest installs both files and saves a manifest; a second run
// loads those 2 entries and fetches nothing.
TEST_F(FileUpdater, FirstRunThenUpToDate)
{
  publish(two_files);
  {
    tesk_file_updater u;
    configure(u);
    EXPECT_EQ(TESK_UPDATE_DONE, run(u));
    EXPECT_EQ(2, u.remote_records);
    EXPECT_EQ(2, u.files_to_update);
    EXPECT_EQ(2, u.files_updated);
    // The 4 bytes of "AAAA" plus the 5 of "BB BB".
    EXPECT_EQ(9.0, u.updated_bytes);
    EXPECT_TRUE(said("Retrieved 2 records from remote server."));
    EXPECT_TRUE(said("2 files to update."));
    EXPECT_TRUE(said("File 'a.ogg' missing, should update."));
    EXPECT_TRUE(said("Saving file manifest due to completion."));
  }
  EXPECT_EQ("AAAA", http_test_read_file(dest + "/a.ogg"));
  EXPECT_EQ("BB BB", http_test_read_file(dest + "/sub/b c.ogg"));
  EXPECT_EQ(1u, requests_for("/sp/sub/b%20c.ogg"));
  // The saved manifest is a fixed comment header, then one "hash size name" line per installed
  // file with the size padded to 10 columns.
  EXPECT_EQ("# This is an automatically generated file - do not modify\n"
            "# It contains a list of the files currently managed by the\n"
            "# updater.  Changing or deleting it may cause your next\n"
            "# update to download far more things than it needs.\n"
            "\n" +
                http_test_sha256("BB BB") + "          5 sub/b c.ogg\n" + http_test_sha256("AAAA") +
                "          4 a.ogg\n",
            http_test_read_file(manifest));

  messages.clear();
  tesk_file_updater again;
  configure(again);
  EXPECT_EQ(2, again.manifest_entries_loaded);
  EXPECT_EQ(TESK_UPDATE_DONE, run(again));
  EXPECT_TRUE(said("Everything appears to be up to date already."));
  EXPECT_EQ(0, again.files_to_update);
  // Still the single request from the first run, so the up-to-date run did not fetch a.ogg again.
  EXPECT_EQ(1u, requests_for("/sp/a.ogg"));
}

TEST_F(FileUpdater, DeletedLocalFileIsFetchedAgain)
{
  publish(two_files);
  {
    tesk_file_updater u;
    configure(u);
    ASSERT_EQ(TESK_UPDATE_DONE, run(u));
  }
  // The file is removed but its manifest entry stays; the next load must notice the file is
  // missing and drop that entry.
  unlink((dest + "/a.ogg").c_str());
  messages.clear();
  tesk_file_updater u;
  configure(u);
  EXPECT_TRUE(said("Some files were deleted.  Only 1 entries remain."));
  EXPECT_EQ(TESK_UPDATE_DONE, run(u));
  EXPECT_TRUE(said("One file to update."));
  EXPECT_EQ(1, u.files_updated);
  EXPECT_EQ("AAAA", http_test_read_file(dest + "/a.ogg"));
  // One request from each run for a.ogg, and only the first run's request for b c.ogg.
  EXPECT_EQ(2u, requests_for("/sp/a.ogg"));
  EXPECT_EQ(1u, requests_for("/sp/sub/b%20c.ogg"));
}

TEST_F(FileUpdater, ExcludedAndFilteredNames)
{
  publish(two_files);
  // Comment lines, blank lines and leading spaces are allowed in the exclude list: the indented
  // a.ogg is still excluded.
  http_test_write_file(exclude, "# not these\n\n  a.ogg\n");
  {
    tesk_file_updater u;
    configure(u, true);
    // The filter refuses the other file, so with a.ogg excluded nothing is left to update. Only
    // the excluded file counts as skipped.
    refused_name = "sub/b c.ogg";
    u.filter_callback = filter_out_refused;
    EXPECT_EQ(TESK_UPDATE_DONE, run(u));
    // Cleared at once, so the runs later in this test are not filtered.
    refused_name.clear();
    EXPECT_TRUE(said("Skipping file 'a.ogg'."));
    EXPECT_EQ(1, u.files_skipped);
    EXPECT_EQ(0, u.files_to_update);
  }
  EXPECT_FALSE(http_test_exists(dest + "/a.ogg"));
  EXPECT_FALSE(http_test_exists(dest + "/sub/b c.ogg"));
  // Skipped even when it is up to date.
  {
    tesk_file_updater u;
    configure(u);
    ASSERT_EQ(TESK_UPDATE_DONE, run(u));
  }
  messages.clear();
  tesk_file_updater u;
  configure(u, true);
  EXPECT_EQ(TESK_UPDATE_DONE, run(u));
  EXPECT_TRUE(said("Skipping file 'a.ogg'."));
}

// Both phases run on top of an installed pack: in each one, two files fail and neither the
// installed a.ogg nor the manifest may change.
TEST_F(FileUpdater, FailedOrMismatchedDownloadKeepsTheOldFileAndEntry)
{
  publish(two_files);
  {
    tesk_file_updater u;
    configure(u);
    ASSERT_EQ(TESK_UPDATE_DONE, run(u));
  }
  std::string before = http_test_read_file(manifest);
  // what names the phase in failure output; serve changes what the server offers; second is the
  // other name that must not be installed; why is the end of the expected message.
  struct phase {
    const char *what;
    std::function<void()> serve;
    const char *second;  // the other file that is not installed
    const char *why;
  } phases[] = {
      // a.ogg changes on the list but can no longer be fetched; missing.ogg never could.
      {"failed",
       [&] {
         // a.ogg is listed at 9 bytes but is no longer served; b c.ogg is unchanged, so it is not
         // fetched; missing.ogg answers 404. That makes 2 failures and 0 updates.
         publish({{"a.ogg", "", 9, 0, false}, {"sub/b c.ogg", "BB BB", -1, 0, true}, {"missing.ogg", "", 3, 0, false}});
       },
       "missing.ogg", "' - download failed."},
      // Content that misses the list's SHA-256, over an installed file or as a new one.
      {"mismatched",
       [&] {
         // Changes served directly rather than with publish(): only the list and the two targets
         // are replaced, and the fields in the list are separated by single spaces.
         std::lock_guard<std::mutex> lock(mutex);
         served["/sp/files.gz"] =
             http_test_gzip(http_test_sha256("BBBB") + " 4 a.ogg\n" + http_test_sha256("CCCC") + " 4 new.ogg\n");
         // "EVIL" has the listed 4 bytes, so only the SHA-256 check can reject it.
         served["/sp/a.ogg"] = "EVIL";
         served["/sp/new.ogg"] = "EVIL";
       },
       "new.ogg", "' - content does not match the list's hash."},
  };
  // The phases run in order against the same files on disk; each one relies on the first run
  // having left a.ogg and the manifest in place.
  for (const phase &p : phases) {
    SCOPED_TRACE(p.what);
    p.serve();
    messages.clear();
    tesk_file_updater u;
    configure(u);
    EXPECT_EQ(TESK_UPDATE_DONE, run(u));
    EXPECT_TRUE(said(std::string("Unable to update file 'a.ogg") + p.why));
    EXPECT_TRUE(said(std::string("Unable to update file '") + p.second + p.why));
    EXPECT_EQ(2, u.downloads_failed);
    EXPECT_EQ(0, u.files_updated);
    EXPECT_EQ("AAAA", http_test_read_file(dest + "/a.ogg"));
    EXPECT_FALSE(http_test_exists(dest + "/" + p.second));
    // The manifest stays byte for byte as it was, so failed entries neither replace nor add lines.
    EXPECT_EQ(before, http_test_read_file(manifest));
  }
}

TEST_F(FileUpdater, SizeMismatchIsAFailedDownload)
{
  // "tiny" matches its listed hash but is 4 bytes, not the listed 100, so the size check alone
  // must reject it.
  publish({{"short.ogg", "tiny", 100, 0, true}});
  tesk_file_updater u;
  configure(u);
  EXPECT_EQ(TESK_UPDATE_DONE, run(u));
  EXPECT_TRUE(said("Unable to update file 'short.ogg' - download failed."));
  EXPECT_EQ(1, u.downloads_failed);
  EXPECT_FALSE(http_test_exists(dest + "/short.ogg"));
}

TEST_F(FileUpdater, UnsafeNamesNeverTouchTheDisk)
{
  // Five names climb out of the folder, use backslashes, start with "./" or hold a control byte.
  // "/rooted.ogg" is accepted with its slash removed, and ok.ogg is plain.
  publish({{"../evil.ogg", "x", -1, 0, true},
           {"sub/../../evil2.ogg", "x", -1, 0, true},
           {"a\\..\\evil3.ogg", "x", -1, 0, true},
           {"./dot.ogg", "x", -1, 0, true},
           {"bell\x07.ogg", "x", -1, 0, true},
           {"/rooted.ogg", "rooted", -1, 0, true},
           {"ok.ogg", "fine", -1, 0, true}});
  tesk_file_updater u;
  configure(u);
  EXPECT_EQ(TESK_UPDATE_DONE, run(u));
  EXPECT_TRUE(said("Unable to update file '../evil.ogg' - unsafe file name."));
  EXPECT_TRUE(said("Unable to update file 'sub/../../evil2.ogg' - unsafe file name."));
  EXPECT_TRUE(said("Unable to update file 'a\\..\\evil3.ogg' - unsafe file name."));
  EXPECT_TRUE(said("Unable to update file './dot.ogg' - unsafe file name."));
  // The control byte is shown as '?' in the message.
  EXPECT_TRUE(said("Unable to update file 'bell?.ogg' - unsafe file name."));
  // The five unsafe names are not stored; rooted.ogg and ok.ogg are the 2 updates.
  EXPECT_EQ(5, u.files_not_stored);
  EXPECT_EQ(2, u.files_updated);
  // Checked one level above the destination, which is where an escaping name would have landed.
  EXPECT_FALSE(http_test_exists(dir.file("evil.ogg")));
  EXPECT_FALSE(http_test_exists(dir.file("evil2.ogg")));
  EXPECT_EQ("fine", http_test_read_file(dest + "/ok.ogg"));
  EXPECT_EQ("rooted", http_test_read_file(dest + "/rooted.ogg"));
  // No request names an "evil" file, so the climbing names were refused before anything was
  // fetched.
  for (const auto &r : server.recorded())
    EXPECT_EQ(std::string::npos, r.find("evil")) << r;
}

TEST_F(FileUpdater, FailedManifestSaveStopsTheRun)
{
  publish(two_files);
  // Set before configure(), which loads the manifest from this path; the folder does not exist, so
  // saving it fails.
  manifest = dir.file("no/such/dir/manifest.txt");
  tesk_file_updater u;
  configure(u);
  EXPECT_EQ(TESK_UPDATE_SAVE_FAILED, run(u));
  EXPECT_TRUE(said("Error - unable to save manifest file.  Bailing out."));
  // The downloads themselves finish; only the save afterwards fails, and it turns the result into
  // SAVE_FAILED.
  EXPECT_EQ(2, u.files_updated);
}

TEST_F(FileUpdater, ConfigurationAndFetchErrors)
{
  {
    // Unconfigured: the checks come in a fixed order (manifest, then temporary file, then
    // destination), so each call reports the next setting still missing.
    tesk_file_updater u;
    u.message_callback = collect_message;
    u.user_data = &messages;
    EXPECT_EQ(TESK_UPDATE_NO_MANIFEST, run(u));
    EXPECT_TRUE(said("No manifest filename set."));
    u.load_current_manifest(manifest.c_str());
    EXPECT_EQ(TESK_UPDATE_NO_TEMPORARY_FILE, run(u));
    EXPECT_TRUE(said("No temporary download filename set."));
    u.set_temporary_file(temp.c_str());
    EXPECT_EQ(TESK_UPDATE_NO_DESTINATION, run(u));
    EXPECT_TRUE(said("No destination path set to store downloaded files."));
  }
  // No list on the server.
  tesk_file_updater u;
  configure(u);
  EXPECT_EQ(TESK_UPDATE_FETCH_FAILED, run(u));
  EXPECT_TRUE(said("Error fetching update file '/sp/files.gz' from remote server, aborting update."));
  // A list with a bad line.
  {
    std::lock_guard<std::mutex> lock(mutex);
    // One malformed hash field makes the whole list fail; the bad line is not simply skipped. The
    // same updater object is run a second time here.
    served["/sp/files.gz"] = http_test_gzip("01234567A9abcdef 5 a.ogg\n");
  }
  EXPECT_EQ(TESK_UPDATE_FETCH_FAILED, run(u));
}

// ---- hostile servers ----

// A file over the per-file bound, one that would grow the pack past its
// bound, and one listed without a SHA-256 are never requested; the bytes on
// disk stay within the pack's bound.
TEST_F(FileUpdater, FileAndPackBoundsAndHashlessEntries)
{
  // Sizes are 40, 20, 20, 20 and 1. With bounds of 32 per file and 30 per pack, big.ogg is over
  // the file bound, one.ogg fits (20), and two.ogg or three.ogg would bring the pack to 40.
  // nohash.ogg's made-up hash is read as no SHA-256, so 4 are refused and 1 is installed.
  publish({{"big.ogg", std::string(40, 'b'), -1, 0, true},
           {"one.ogg", std::string(20, '1'), -1, 0, true},
           {"two.ogg", std::string(20, '2'), -1, 0, true},
           {"three.ogg", std::string(20, '3'), -1, 0, true},
           {"nohash.ogg", "n", -1, 9, true}});
  tesk_file_updater u;
  configure(u);
  // The bounds are set after configure() and before run(); run() is the call that applies them.
  u.max_file_bytes = 32;
  u.max_pack_bytes = 30;
  EXPECT_EQ(TESK_UPDATE_DONE, run(u));
  EXPECT_TRUE(said("Not updating file 'big.ogg' - larger than a sound file may be."));
  EXPECT_TRUE(said("Not updating file 'two.ogg' - the pack would grow past its bound."));
  EXPECT_TRUE(said("Not updating file 'nohash.ogg' - the list gives no SHA-256 for it."));
  EXPECT_TRUE(said("Not updating file 'three.ogg' - the pack would grow past its bound."));
  EXPECT_EQ(4, u.files_refused);
  EXPECT_EQ(1, u.files_updated);
  EXPECT_EQ(0u, requests_for("/sp/big.ogg"));
  EXPECT_EQ(0u, requests_for("/sp/two.ogg"));
  EXPECT_EQ(0u, requests_for("/sp/three.ogg"));
  EXPECT_EQ(0u, requests_for("/sp/nohash.ogg"));
  // Adds up whatever of the five ended up on disk; here only one.ogg's 20 bytes, which is within
  // 30.
  long long on_disk = 0;
  for (const char *name : {"big.ogg", "one.ogg", "two.ogg", "three.ogg", "nohash.ogg"})
    if (http_test_exists(dest + "/" + name))
      on_disk += (long long)http_test_read_file(dest + "/" + name).size();
  EXPECT_LE(on_disk, u.max_pack_bytes);
  EXPECT_EQ(std::string(20, '1'), http_test_read_file(dest + "/one.ogg"));
}

// A hostile list: deep names whose downloads fail or miss their hash, names
// past the depth and length bounds, and a changed installed file that can no
// longer be fetched. Only the one good file makes folders; nothing dropped is
// requested, and the drop is logged once.
TEST_F(FileUpdater, HostileListMakesFoldersOnlyForInstalledFiles)
{
  publish(two_files);
  {
    tesk_file_updater u;
    configure(u);
    ASSERT_EQ(TESK_UPDATE_DONE, run(u));
  }
  // After the first run the tree holds 1 folder ("sub") and 9 bytes.
  tree_size before = size_of_tree(dest);

  // Builds a name of depth components: deep("x", 3) is "x/d1/d2.ogg".
  auto deep = [](const std::string &top, int depth) {
    std::string name = top;
    for (int i = 1; i < depth; i++)
      name += "/d" + std::to_string(i);
    return name + ".ogg";
  };
  std::vector<remote_file> hostile;
  // 40 rounds of four names: fail* is not served (404), wrong* will be served with the wrong
  // bytes, deep* is one component too deep, and long* has a second component far past the length
  // bound.
  for (int i = 0; i < 40; i++) {
    std::string n = std::to_string(i);
    hostile.push_back({deep("fail" + n, TESK_MANIFEST_MAX_NAME_DEPTH), "", 5, 0, false});
    hostile.push_back({deep("wrong" + n, TESK_MANIFEST_MAX_NAME_DEPTH), "bad", -1, 0, true});
    hostile.push_back({deep("deep" + n, TESK_MANIFEST_MAX_NAME_DEPTH + 1), "fine", -1, 0, true});
    hostile.push_back({"long" + n + "/" + std::string(TESK_MANIFEST_MAX_NAME_BYTES, 'x'), "fine", -1, 0, true});
  }
  // The installed a.ogg is listed as changed but answers 404, so its old content must stay.
  hostile.push_back({"a.ogg", "", 9, 0, false});
  // The longest and deepest name a list may give.
  std::string good = deep("good", TESK_MANIFEST_MAX_NAME_DEPTH);
  // Strips ".ogg", pads with 'g' and adds ".ogg" back, so the name is exactly
  // TESK_MANIFEST_MAX_NAME_BYTES long at the deepest depth allowed.
  good = good.substr(0, good.size() - 4) + std::string(TESK_MANIFEST_MAX_NAME_BYTES - good.size(), 'g') + ".ogg";
  ASSERT_EQ((size_t)TESK_MANIFEST_MAX_NAME_BYTES, good.size());
  // The leading '/' is dropped both when served and when installed, so the file lands at dest plus
  // the name.
  hostile.push_back({"/" + good, "GOOD", -1, 0, true});
  publish(hostile);
  {
    // Served with other bytes than the list's SHA-256 is of.
    std::lock_guard<std::mutex> lock(mutex);
    // "BAD" has the same 3 bytes as the listed "bad", so only the hash check rejects these files.
    for (int i = 0; i < 40; i++)
      served["/sp/" + deep("wrong" + std::to_string(i), TESK_MANIFEST_MAX_NAME_DEPTH)] = "BAD";
  }

  test_log_clear();
  messages.clear();
  tesk_file_updater u;
  configure(u);
  EXPECT_EQ(TESK_UPDATE_DONE, run(u));
  // 162 entries are listed; dropping the 80 deep and long names leaves 82.
  EXPECT_EQ(82, u.remote_records);
  // 40 fail, 40 wrong and a.ogg: 81.
  EXPECT_EQ(81, u.downloads_failed);
  EXPECT_EQ(1, u.files_updated);

  tree_size after = size_of_tree(dest);
  // Only the good file makes folders: a name of depth components has depth - 1 folder parts. With
  // the depth of 8 in the log text below, that is 7 new folders, while fail* and wrong* make none.
  EXPECT_EQ(before.folders + TESK_MANIFEST_MAX_NAME_DEPTH - 1, after.folders);
  // The 4 bytes of "GOOD" are the only new bytes.
  EXPECT_EQ(before.bytes + 4, after.bytes);
  EXPECT_EQ("GOOD", http_test_read_file(dest + "/" + good));
  EXPECT_EQ("AAAA", http_test_read_file(dest + "/a.ogg"));
  // sub/b c.ogg is absent from the hostile list, yet it stays on disk.
  EXPECT_EQ("BB BB", http_test_read_file(dest + "/sub/b c.ogg"));

  int logged = 0;
  for (const auto &e : test_log_entries())
    logged += e.text == "Warning in http_fetch_remote_manifest_data::end(), 80 listed names longer than 255 bytes or "
                        "of more than 8 components dropped.";
  EXPECT_EQ(1, logged);
  for (const auto &r : server.recorded()) {
    std::string target = http_test_server::target_of(r);
    // rfind(prefix, 0) returns 0 only when the target starts with prefix, so no dropped name was
    // requested.
    EXPECT_NE(0u, target.rfind("/sp/deep", 0)) << target;
    EXPECT_NE(0u, target.rfind("/sp/long", 0)) << target;
  }
}

// A list bomb: a little gzip that inflates to far more entries, or far more
// text, than any real list. The fetch stops at the bound and fails the run.
TEST_F(FileUpdater, ListBombFailsTheRunAtItsBound)
{
  // 600000 copies of one entry is far past the 20000-entry bound, and a 30 MiB comment is far past
  // the 8388608-byte bound.
  std::string entry_line = http_test_hash(1) + "          4 a.ogg\n";
  std::string many_entries;
  for (int i = 0; i < 600000; i++)
    many_entries += entry_line;
  std::string long_comment = "#" + std::string(30u << 20, 'x') + "\n";
  struct bomb {
    const char *what;
    const std::string *text;
    const char *log;
  } bombs[] = {
      {"entries", &many_entries, "list has more than 20000 entries."},
      {"bytes", &long_comment, "list is longer than 8388608 bytes."},
  };
  for (const bomb &b : bombs) {
    SCOPED_TRACE(b.what);
    std::string packed = http_test_gzip(*b.text);
    // Repeated text packs small, so the bomb stays under 128 KiB on the wire.
    EXPECT_LT(packed.size(), 128u << 10);
    // The fetcher's own pieces: inflation stops within one buffer of the bound.
    test_log_clear();
    // Drives the fetcher by hand: begin(), then the whole gzip in one call, then end(). The feed
    // returns 0, end() returns -1, and no entry is kept.
    http_fetch_remote_manifest_data fetcher;
    ASSERT_TRUE(fetcher.begin());
    EXPECT_EQ(0, fetcher.download_data_callback((const unsigned char *)packed.data(), (int)packed.size()));
    EXPECT_EQ(-1, fetcher.end());
    EXPECT_EQ(0, fetcher.count);
    // Inflation may go past the bound by at most one 64 KiB buffer before it stops.
    EXPECT_LE(fetcher.inflated_bytes, (long long)TESK_REMOTE_LIST_MAX_BYTES + 65536);
    EXPECT_TRUE(test_log_contains(b.log));
    // The same list from the server ends the run before any file is fetched.
    {
      std::lock_guard<std::mutex> lock(mutex);
      served.clear();
      // Only the bomb is served, so an attempt to fetch a.ogg would also show up as a 404 request.
      served["/sp/files.gz"] = packed;
    }
    messages.clear();
    tesk_file_updater u;
    configure(u);
    EXPECT_EQ(TESK_UPDATE_FETCH_FAILED, run(u));
    EXPECT_TRUE(said("Error fetching update file '/sp/files.gz' from remote server, aborting update."));
    EXPECT_EQ(0u, requests_for("/sp/a.ogg"));
  }
}

// A file listed at 10 bytes whose server sends megabytes, announced or not:
// the download fails before more than the listed size reaches the disk.
TEST(FileUpdaterHostile, DownloadStopsAtTheListedSize)
{
  // 4 MiB, which is the 4194304 in the expected log line.
  const std::string huge(4u << 20, 'z');
  const std::string list = http_test_gzip(http_test_sha256(std::string(10, 'z')) + "         10 big.ogg\n");
  // The same body is sent once with a Content-Length, which can be refused before any byte is
  // read, and once ending only at close, which has to be cut off once 10 bytes are passed.
  for (bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "announced length" : "until close");
    // A new server each round: the list for /sp/files.gz and the huge body for any other target.
    http_test_server server([&](int fd, const std::string &request) {
      if (http_test_server::target_of(request) == "/sp/files.gz")
        http_test_server::send_all(fd, http_test_server::response(200, "OK", list));
      else
        http_test_server::send_all(fd, http_test_server::response(200, "OK", huge, announced));
    });
    http_test_temp_dir dir;
    std::vector<std::string> messages;
    tesk_file_updater u;
    u.http_port = server.port;
    u.message_callback = collect_message;
    u.user_data = &messages;
    ASSERT_EQ(1, u.set_destination_path(dir.file("sp").c_str()));
    ASSERT_EQ(1, u.set_temporary_file(dir.file("download.tmp").c_str()));
    u.load_current_manifest(dir.file("manifest.txt").c_str());
    test_log_clear();
    EXPECT_EQ(TESK_UPDATE_DONE, u.update("127.0.0.1", "/sp", "files.gz"));
    EXPECT_EQ(1, u.downloads_failed);
    // The temporary file holds at most the listed 10 bytes, whichever way the body was framed.
    EXPECT_LE(http_test_read_file(dir.file("download.tmp")).size(), 10u);
    EXPECT_FALSE(http_test_exists(dir.file("sp/big.ogg")));
    EXPECT_TRUE(test_log_contains(announced ? "announced length 4194304 is over the limit of 10 bytes"
                                            : "body passes the limit of 10 bytes"));
  }
}

// The temporary file and each download are written only into a file of our
// own: a planted link, a second name of another file or another user's file
// is refused and left as it was.
TEST(FileUpdaterHostile, PlantedTemporaryFilesAreRefused)
{
  http_test_temp_dir dir;
  std::string victim = dir.file("victim.txt");
  http_test_write_file(victim, "keep me");
  // plant returns false when the case cannot be set up; that case is then skipped.
  struct planted {
    const char *what;
    std::function<bool(const std::string &)> plant;
  } cases[] = {
      {"symbolic link", [&](const std::string &p) { return symlink(victim.c_str(), p.c_str()) == 0; }},
      {"hard link", [&](const std::string &p) { return link(victim.c_str(), p.c_str()) == 0; }},
      {"another user's file",
       [&](const std::string &p) {
         // Handing a file to another owner needs root, so without root this case is skipped.
         if (getuid() != 0)
           return false;
         http_test_write_file(p, "theirs");
         return chown(p.c_str(), 65534, 65534) == 0;
       }},
  };
  int n = 0;
  for (const planted &c : cases) {
    SCOPED_TRACE(c.what);
    // A different path for each case, so one case's plant does not meet another's.
    std::string path = dir.file("tmp" + std::to_string(n++));
    if (!c.plant(path))
      continue; // another user's file needs root to plant
    std::string before = http_test_read_file(path);
    tesk_file_updater u;
    // The updater refuses the planted path, and the downloader's own file download to that path
    // (below) must fail too.
    EXPECT_EQ(0, u.set_temporary_file(path.c_str()));
    http_test_server server(http_test_files({{"/x", "overwritten"}}));
    tesk_http_downloader d;
    ASSERT_EQ(1, d.set_connection("127.0.0.1", server.port, 0));
    EXPECT_EQ(0, d.download("127.0.0.1", "/x", path.c_str()));
    // Neither refusal may write through the plant: the planted path and the victim both keep their
    // bytes.
    EXPECT_EQ(before, http_test_read_file(path));
    EXPECT_EQ("keep me", http_test_read_file(victim));
  }
  // Our own leftover file is fine and starts empty.
  std::string own = dir.file("own.tmp");
  http_test_write_file(own, "old bytes");
  tesk_file_updater u;
  // A plain file that this user owns is accepted and cut back to empty.
  EXPECT_EQ(1, u.set_temporary_file(own.c_str()));
  EXPECT_EQ("", http_test_read_file(own));
}


TEST(FileUpdaterRealServer, PythonHttpServer)
{
  http_test_temp_dir served;
  mkdir(served.file("pack").c_str(), 0700);
  mkdir(served.file("pack/rain").c_str(), 0700);
  http_test_write_file(served.file("pack/rain/drops.ogg"), std::string(3000, 'r'));
  http_test_write_file(served.file("pack/wind gust.ogg"), "whoosh");
  // The list uses single spaces between fields, and one name has a space that must be escaped in
  // the request that http.server answers.
  std::string list = http_test_sha256(std::string(3000, 'r')) + " 3000 rain/drops.ogg\n" + http_test_sha256("whoosh") +
                     " 6 wind gust.ogg\n";
  http_test_write_file(served.file("pack/list.gz"), http_test_gzip(list));

  python_http_server python(served.path);
  // Skipped rather than failed when python3's server cannot be started here.
  if (python.port <= 0)
    GTEST_SKIP() << "python3 http.server did not start";

  http_test_temp_dir local;
  tesk_file_updater u;
  u.http_port = python.port;
  ASSERT_EQ(1, u.set_destination_path(local.file("sp").c_str()));
  ASSERT_EQ(1, u.set_temporary_file(local.file("tmp.part").c_str()));
  u.load_current_manifest(local.file("manifest.txt").c_str());
  EXPECT_EQ(TESK_UPDATE_DONE, u.update("127.0.0.1", "/pack", "list.gz"));
  EXPECT_EQ(2, u.files_updated);
  EXPECT_EQ(std::string(3000, 'r'), http_test_read_file(local.file("sp/rain/drops.ogg")));
  EXPECT_EQ("whoosh", http_test_read_file(local.file("sp/wind gust.ogg")));
}
