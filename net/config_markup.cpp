// Finding and blanking comments, CDATA sections, DOCTYPEs and processing
// instructions in a configuration file. A comment ends at "-->", a CDATA
// section at "]]>", a processing instruction at "?>", each where XML ends
// it. A DOCTYPE holds the rest of the text: the file takes one nowhere, so
// where its subset would end never matters.
#include "config_markup.h"

#include <cstring>

namespace {

const tesk_config_markup_kind comment = {"<!--", "-->", "comment", "the file takes no comments"};
const tesk_config_markup_kind cdata = {
    "<![CDATA[", "]]>", "CDATA section",
    "the file takes no CDATA sections; write '<', '>' and '&' as &lt;, &gt; and &amp;"};
const tesk_config_markup_kind doctype = {"<!DOCTYPE", nullptr, "DOCTYPE", "the file takes no DOCTYPE"};
const tesk_config_markup_kind instruction = {"<?", "?>", "processing instruction",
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

} // namespace

int tesk_config_markup_at(const char *text, int n, int at, tesk_config_markup *out)
{
  if (at < 0 || at >= n || text[at] != '<')
    return 0;
  for (const tesk_config_markup_kind *kind : kinds) {
    if (!starts_with(text, n, at, kind->opening))
      continue;
    int end = kind->closing ? past(text, n, at + (int)strlen(kind->opening), kind->closing) : -1;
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
