// Finding and blanking comments, CDATA sections, DOCTYPEs and processing
// instructions in a configuration file, each ended where XML ends it: a
// comment at "-->", a CDATA section at "]]>", a processing instruction at
// "?>", a DOCTYPE at the first '>' outside its quoted strings, its comments
// and processing instructions and its brackets: the internal subset's '['
// and ']', and those of any section nested in it, counted to balance.
#include "config_markup.h"

#include <cstring>

namespace {

const tesk_config_markup_kind comment = {"<!--", "comment", "the file takes no comments"};
const tesk_config_markup_kind cdata = {
    "<![CDATA[", "CDATA section",
    "the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and &amp;"};
const tesk_config_markup_kind doctype = {"<!DOCTYPE", "DOCTYPE", "the file takes no DOCTYPE"};
const tesk_config_markup_kind instruction = {"<?", "processing instruction",
                                             "the file takes none after its declaration line"};

const tesk_config_markup_kind *const kinds[] = {&comment, &cdata, &doctype, &instruction};

int starts_with(const char *text, int n, int at, const char *word)
{
  int k = (int)strlen(word);
  return at + k <= n && !memcmp(text + at, word, k);
}

// The offset just past the first closing at or after offset at; -1 for none.
int past(const char *text, int n, int at, const char *closing)
{
  int k = (int)strlen(closing);
  for (int i = at; i + k <= n; i++)
    if (text[i] == closing[0] && !memcmp(text + i, closing, k))
      return i + k;
  return -1;
}

// The end of a DOCTYPE whose keyword ends before offset at; -1 for none.
// Brackets nest ("[ <![IGNORE[ ... ]]> ]"): only a '>' outside all of them
// ends it, so one whose brackets never balance holds the rest of the text.
int doctype_end(const char *text, int n, int at)
{
  int depth = 0;
  for (int i = at; i < n;) {
    char c = text[i];
    int next = i + 1;
    if (c == '"' || c == '\'') {
      const void *quote = memchr(text + i + 1, c, n - i - 1);
      if (!quote)
        return -1;
      next = (int)((const char *)quote - text) + 1;
    } else if (starts_with(text, n, i, comment.opening)) {
      next = past(text, n, i + 4, "-->");
    } else if (starts_with(text, n, i, instruction.opening)) {
      next = past(text, n, i + 2, "?>");
    } else if (c == '[') {
      depth++;
    } else if (c == ']') {
      depth -= depth > 0;
    } else if (c == '>' && !depth) {
      return i + 1;
    }
    if (next < 0)
      return -1;
    i = next;
  }
  return -1;
}

} // namespace

int tesk_config_markup_at(const char *text, int n, int at, tesk_config_markup *out)
{
  if (at < 0 || at >= n || text[at] != '<')
    return 0;
  for (const tesk_config_markup_kind *kind : kinds) {
    if (!starts_with(text, n, at, kind->opening))
      continue;
    int body = at + (int)strlen(kind->opening);
    int end = kind == &comment ? past(text, n, body, "-->")
              : kind == &cdata ? past(text, n, body, "]]>")
              : kind == &instruction ? past(text, n, body, "?>")
                                     : doctype_end(text, n, body);
    *out = {kind, at, 0, end >= 0, end >= 0 ? end : n};
    return 1;
  }
  return 0;
}

std::vector<tesk_config_markup> tesk_config_blank_markup(char *text, int n, int from)
{
  std::vector<tesk_config_markup> found;
  int line = 1;
  for (int i = 0; i < from && i < n; i++)
    line += text[i] == '\n';
  for (int i = from < 0 ? 0 : from; i < n;) {
    tesk_config_markup m;
    if (!tesk_config_markup_at(text, n, i, &m)) {
      line += text[i] == '\n';
      i++;
      continue;
    }
    m.line = line;
    found.push_back(m);
    for (; i < m.end; i++) {
      if (text[i] == '\n')
        line++;
      else
        text[i] = ' ';
    }
  }
  return found;
}
