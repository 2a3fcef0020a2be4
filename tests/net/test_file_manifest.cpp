// File manifests: the exact file bytes, the line syntax, loading and saving,
// dropping missing files, unsafe names, and the remote-list inflater.
#include "file_manifest.h"
#include "file_updater.h"
#include "http_test_gzip.h"
#include "http_test_server.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

// Every saved manifest starts with this block. The byte-exact comparisons below prepend it to the
// expected text.
static const std::string header =
    "# This is an automatically generated file - do not modify\n"
    "# It contains a list of the files currently managed by the\n"
    "# updater.  Changing or deleting it may cause your next\n"
    "# update to download far more things than it needs.\n"
    "\n";

// set_entry on an existing name replaces its hash and size in place, and saving writes the newest
// entry first. Each line is the hash, the size right-aligned so that it ends 11 characters after
// the hash, then the name. Spaces in the name are kept because the name is everything after the
// size.
TEST(FileManifest, SavedBytesNewestFirst)
{
  http_test_temp_dir dir;
  qal_file_manifest manifest;
  std::string h1 = http_test_hash(1), h2 = http_test_hash(2);
  manifest.set_entry("a.ogg", h1.c_str(), 1234);
  manifest.set_entry("sub dir/b c.ogg", h2.c_str(), 7);
  manifest.set_entry("a.ogg", h2.c_str(), 99); // updates in place
  ASSERT_EQ(1, manifest.save_file(dir.file("m").c_str()));
  EXPECT_EQ(header + h2 + "          7 sub dir/b c.ogg\n" + h2 + "         99 a.ogg\n",
            http_test_read_file(dir.file("m")));

  // A load appends in file order; a save writes the same bytes again.
  qal_file_manifest again;
  EXPECT_EQ(2, again.load_file(dir.file("m").c_str()));
  ASSERT_NE(nullptr, again.find("sub dir/b c.ogg"));
  EXPECT_EQ(7, again.find("sub dir/b c.ogg")->size);
  EXPECT_EQ(nullptr, again.find("A.ogg")); // names are case-sensitive
  ASSERT_EQ(1, again.save_file(dir.file("m2").c_str()));
  EXPECT_EQ(http_test_read_file(dir.file("m")), http_test_read_file(dir.file("m2")));
}

// A hash shorter than expected is logged with its length (13 here) but still written as it is.
// save_file returns 0 when the file cannot be created.
TEST(FileManifest, ShortHashIsLoggedAndWritten)
{
  http_test_temp_dir dir;
  qal_file_manifest manifest;
  manifest.set_entry("x", "0123456789abc", 1);
  test_log_clear();
  ASSERT_EQ(1, manifest.save_file(dir.file("m").c_str()));
  EXPECT_TRUE(test_log_has("Error in qal_file_manifest::save_file(), file 'x' had short hash len of 13.\n", 32, 12));
  EXPECT_EQ(header + "0123456789abc          1 x\n", http_test_read_file(dir.file("m")));
  test_log_clear();
  EXPECT_EQ(0, manifest.save_file((dir.path + "/no/such/dir/m").c_str()));
  EXPECT_TRUE(test_log_contains("Error in qal_file_manifest::save_file() - unable to save file '"));
}

// Leading blanks are skipped, and the hash must be lowercase hex. In these cases 10 and 16 digits
// pass and 9 fail. The size may carry a sign but must fit in an int. The name takes the rest of
// the line, including trailing spaces and a carriage return. Blank, whitespace-only and '#' lines
// succeed with no entry.
TEST(FileManifest, LineSyntax)
{
  struct {
    std::string line;
    int ok;
    const char *hash;
    int size;
    const char *name;
  } cases[] = {
      {"0123456789abcdef 12 a.ogg", 1, "0123456789abcdef", 12, "a.ogg"},
      {"  \t0123456789 -3 name with spaces  ", 1, "0123456789", -3, "name with spaces  "},
      {"0123456789\t+7\tx\r", 1, "0123456789", 7, "x\r"},
      {"", 1, nullptr, 0, nullptr},
      {"   ", 1, nullptr, 0, nullptr},
      {"# comment", 1, nullptr, 0, nullptr},
      {"012345678 12 a", 0, nullptr, 0, nullptr},           // 9 hex characters
      {"01234567A9abcdef 12 a", 0, nullptr, 0, nullptr},    // upper case
      {"01234g6789abcdef 12 a", 0, nullptr, 0, nullptr},
      {"0123456789 x12 a", 0, nullptr, 0, nullptr},         // bad size
      {"0123456789 99999999999 a", 0, nullptr, 0, nullptr}, // size beyond int
      {"0123456789 12", 0, nullptr, 0, nullptr},            // no name
      {"0123456789 12   ", 0, nullptr, 0, nullptr},
  };
  for (const auto &c : cases) {
    qal_file_manifest_entry *entry = nullptr;
    // The second argument names the source in the log message, as the check for "downloaded data"
    // below shows.
    EXPECT_EQ(c.ok, qal_parse_manifest_line(c.line.c_str(), "file manifest", &entry)) << c.line;
    if (c.hash) {
      ASSERT_NE(nullptr, entry) << c.line;
      EXPECT_STREQ(c.hash, entry->hash);
      EXPECT_EQ(c.size, entry->size);
      EXPECT_STREQ(c.name, entry->name);
    } else {
      EXPECT_EQ(nullptr, entry) << c.line;
    }
    qal_manifest_entry_free(entry);
  }
  test_log_clear();
  qal_file_manifest_entry *entry = nullptr;
  EXPECT_EQ(0, qal_parse_manifest_line("0123456789 12", "downloaded data", &entry));
  EXPECT_TRUE(test_log_has("Syntax error in downloaded data - missing file name for line:", 16, 12));
  EXPECT_TRUE(test_log_has("0123456789 12", 16, 12));
}

// Loading stops at the first bad line and returns -1, but the entries parsed before that line
// stay. A missing file also gives -1.
TEST(FileManifest, BadLineStopsTheLoad)
{
  http_test_temp_dir dir;
  http_test_write_file(dir.file("m"), header + http_test_hash(1) + " 5 a\nnot a line\n" + http_test_hash(2) + " 6 b\n");
  qal_file_manifest manifest;
  EXPECT_EQ(-1, manifest.load_file(dir.file("m").c_str()));
  EXPECT_NE(nullptr, manifest.find("a")); // entries before the bad line stay
  EXPECT_EQ(nullptr, manifest.find("b"));
  EXPECT_EQ(-1, manifest.load_file(dir.file("none").c_str()));
}

TEST(FileManifest, UnsafeLocalNamesAreSkipped)
{
  http_test_temp_dir dir;
  std::string h = http_test_hash(3);
  http_test_write_file(dir.file("m"), header + h + " 1 ../../etc/passwd\n" + h + " 1 /abs\n" + h + " 1 a\\b\n" + h +
                                          " 1 good.ogg\n" + h + " 1 good.ogg\n");
  qal_file_manifest manifest;
  EXPECT_EQ(2, manifest.load_file(dir.file("m").c_str())); // "/abs" is "abs" with the leading slash dropped
  EXPECT_EQ(nullptr, manifest.find("../../etc/passwd"));
  EXPECT_EQ(nullptr, manifest.find("a\\b"));
  EXPECT_NE(nullptr, manifest.find("/abs"));
  EXPECT_NE(nullptr, manifest.find("good.ogg"));
}

// One leading slash is accepted, but two are not. Empty names, "/" and names containing ".."
// segments fail.
TEST(FileManifest, NameCheck)
{
  std::string h = http_test_hash(4);
  EXPECT_EQ(1, qal_manifest_name_is_safe("a/b.ogg", h.c_str(), 10));
  EXPECT_EQ(1, qal_manifest_name_is_safe("/a/b.ogg", h.c_str(), 10));
  EXPECT_EQ(0, qal_manifest_name_is_safe("//a", h.c_str(), 10));
  EXPECT_EQ(0, qal_manifest_name_is_safe("a/../b", h.c_str(), 10));
  EXPECT_EQ(0, qal_manifest_name_is_safe("", h.c_str(), 10));
  EXPECT_EQ(0, qal_manifest_name_is_safe("/", h.c_str(), 10));
  // "hash size name" must stay below the 1023 characters the reader takes.
  size_t room = 1022 - (h.size() + 1 + 10 + 1);
  EXPECT_EQ(1, qal_manifest_name_is_safe(std::string(room, 'n').c_str(), h.c_str(), 10));
  EXPECT_EQ(0, qal_manifest_name_is_safe(std::string(room + 1, 'n').c_str(), h.c_str(), 10));
}

// The byte and depth bounds hold exactly at their maximum and fail one byte or one segment past
// it. One leading slash counts toward neither. A run of 300 slashes and a null name both fail.
TEST(FileManifest, NameBounds)
{
  std::string longest(TESK_MANIFEST_MAX_NAME_BYTES, 'n');
  std::string deepest = "a";
  // This gives exactly TESK_MANIFEST_MAX_NAME_DEPTH segments: "a" followed by depth-1 copies of
  // "/a".
  for (int i = 1; i < TESK_MANIFEST_MAX_NAME_DEPTH; i++)
    deepest += "/a";
  struct {
    std::string name;
    int fits;
  } cases[] = {
      {"combat/hit.ogg", 1},
      {longest, 1},
      {"/" + longest, 1}, // one leading slash is not part of the name
      {longest + "n", 0},
      {deepest, 1},
      {"/" + deepest, 1},
      {deepest + "/a", 0},
      {std::string(300, '/'), 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.fits, qal_manifest_name_within_bounds(c.name.c_str())) << c.name.size() << " bytes";
  EXPECT_EQ(0, qal_manifest_name_within_bounds(nullptr));
}

// Only entries whose path exists as a regular file under the directory survive. The missing file
// and the directory entry are both dropped.
TEST(FileManifest, DropMissingFiles)
{
  http_test_temp_dir dir;
  http_test_write_file(dir.file("here.ogg"), "x");
  mkdir(dir.file("adir").c_str(), 0700);
  qal_file_manifest manifest;
  manifest.set_entry("here.ogg", http_test_hash(1).c_str(), 1);
  manifest.set_entry("gone.ogg", http_test_hash(2).c_str(), 1);
  manifest.set_entry("adir", http_test_hash(3).c_str(), 1);
  EXPECT_EQ(1, manifest.drop_missing_files(dir.path.c_str()));
  EXPECT_NE(nullptr, manifest.find("here.ogg"));
  EXPECT_EQ(nullptr, manifest.find("gone.ogg"));
  EXPECT_EQ(nullptr, manifest.find("adir"));
}

// The compressed bytes go to the fetcher in slices of the given size. Feeding stops at the first
// slice the callback refuses. The result of end() is the entry count, or -1 on failure.
static int inflate_list(http_fetch_remote_manifest_data &fetcher, const std::string &compressed, size_t piece)
{
  EXPECT_EQ(1, fetcher.begin());
  for (size_t at = 0; at < compressed.size(); at += piece) {
    std::string part = compressed.substr(at, piece);
    if (!fetcher.download_data_callback((const unsigned char *)part.data(), (int)part.size()))
      return fetcher.end();
  }
  return fetcher.end();
}

TEST(FileManifest, RemoteListInflater)
{
  std::string h = http_test_hash(5);
  // The list mixes CRLF and LF endings, a comment line and a last line without a line feed.
  std::string list = "# remote list\r\n" + h + "          5 a.ogg\r\n" + h + " 6 dir/b c.ogg\n" + h + " 7 last.ogg";
  // Slices of 1 and 7 bytes split the gzip header and the lines at many places. A 100000-byte
  // slice sends the whole stream at once.
  for (size_t piece : {(size_t)1, (size_t)7, (size_t)100000}) {
    http_fetch_remote_manifest_data fetcher;
    EXPECT_EQ(3, inflate_list(fetcher, http_test_gzip(list), piece)) << piece;
    ASSERT_NE(nullptr, fetcher.entries);
    EXPECT_STREQ("a.ogg", fetcher.entries->name); // one trailing CR is stripped
    EXPECT_STREQ("dir/b c.ogg", fetcher.entries->next->name);
    EXPECT_STREQ("last.ogg", fetcher.entries->next->next->name); // last line without a line feed
  }
  {
    // A stream that stops before its end is a failed fetch.
    std::string compressed = http_test_gzip(list);
    http_fetch_remote_manifest_data fetcher;
    // Dropping the last 6 bytes cuts into the gzip trailer, so the stream never completes. No
    // partial list is kept.
    EXPECT_EQ(-1, inflate_list(fetcher, compressed.substr(0, compressed.size() - 6), 1000));
    EXPECT_EQ(nullptr, fetcher.entries);
  }
  {
    http_fetch_remote_manifest_data fetcher;
    // A single bad line (9 hex digits) fails the whole list, and the valid line before it is not
    // kept either.
    EXPECT_EQ(-1, inflate_list(fetcher, http_test_gzip(h + " 5 a\n012345678 5 b\n"), 1000));
    EXPECT_EQ(nullptr, fetcher.entries);
  }
  {
    test_log_clear();
    http_fetch_remote_manifest_data fetcher;
    // Plain text is not a gzip stream, so the very first slice fails to inflate.
    EXPECT_EQ(-1, inflate_list(fetcher, "this is not compressed data at all", 1000));
    EXPECT_TRUE(test_log_has("Error in http_fetch_remote_manifest_data::download_data_callback(), ZLip inflate failed?", 2, 12));
  }
}

// The list's entry bound holds at its edge; names past the name bounds are
// dropped without counting as entries, and the drop is logged once.
TEST(FileManifest, RemoteListBounds)
{
  std::string h = http_test_hash(6);
  // The list is built from `entries` valid lines followed by `too_deep` lines whose names have
  // nine segments, which the name bounds reject.
  auto list_of = [&](int entries, int too_deep) {
    std::string text;
    for (int i = 0; i < entries; i++)
      text += h + " 1 s" + std::to_string(i) + ".ogg\n";
    for (int i = 0; i < too_deep; i++)
      text += h + " 1 a/b/c/d/e/f/g/h/i" + std::to_string(i) + ".ogg\n";
    return http_test_gzip(text);
  };
  struct {
    int entries, too_deep, count;
  } cases[] = {
      {TESK_REMOTE_LIST_MAX_ENTRIES, 0, TESK_REMOTE_LIST_MAX_ENTRIES},
      {TESK_REMOTE_LIST_MAX_ENTRIES, 3, TESK_REMOTE_LIST_MAX_ENTRIES},
      {TESK_REMOTE_LIST_MAX_ENTRIES + 1, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, " + std::to_string(c.too_deep) + " too deep");
    test_log_clear();
    http_fetch_remote_manifest_data fetcher;
    EXPECT_EQ(c.count, inflate_list(fetcher, list_of(c.entries, c.too_deep), 4096));
    EXPECT_EQ(c.count < 0 ? 0 : c.count, fetcher.count);
    EXPECT_EQ(c.count < 0, test_log_contains("list has more than 20000 entries."));
    // Each log line that mentions dropped names is counted. Whatever the number of over-deep
    // names, exactly one such line is expected.
    int dropped_lines = 0;
    for (const auto &e : test_log_entries())
      dropped_lines += e.text.find("listed names longer than") != std::string::npos;
    EXPECT_EQ(c.too_deep > 0 ? 1 : 0, dropped_lines);
  }
}
