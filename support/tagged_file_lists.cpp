// Tagged text data files: extra-description lists ("#E", "#A", "#S", "#L"
// sections ended by "#end") and keyword/text lists ('#' lines and '~' texts).
// Nodes come from one pool and are never given back to the heap.
#include <cstring>

#include "bulk_pool.h"
#include "library_log.h"
#include "tagged_file.h"
#include "words.h"

// Every extra_desc node in this file is taken from this pool and handed back to it by
// extra_desc_free.
static tesk_bulk_pool extra_desc_pool("struct extra_desc", (int)sizeof(extra_desc), 65536);

enum { list_buffer_size = 16384 };

extra_desc *extra_desc_alloc()
{
  // The node is zeroed so its three text pointers start null and its values start at zero;
  // extra_desc_free and the writer rely on unset texts being null.
  extra_desc *node = extra_desc_pool.take_as<extra_desc>();
  memset(node, 0, sizeof *node);
  return node;
}

void extra_desc_free(extra_desc *node)
{
  if (!node)
    return;
  // All three texts are released before the node goes back to the pool. Clearing next keeps a
  // pooled node from still pointing into a live list.
  free_and_null(&node->s_text);
  free_and_null(&node->l_text);
  free_and_null(&node->a_text);
  node->next = nullptr;
  extra_desc_pool.give(node);
}

void extra_desc_free_list(extra_desc **list)
{
  if (!list)
    return;
  // The caller's head is cleared before any node is freed, so the list it holds never points at a
  // released node. Each next link is read before its node is freed.
  extra_desc *node = *list;
  *list = nullptr;
  while (node) {
    extra_desc *next = node->next;
    extra_desc_free(node);
    node = next;
  }
}

extra_desc *extra_desc_copy_list(extra_desc **list, const extra_desc *source)
{
  if (!list)
    return nullptr;
  // The copy is made before the old list goes, so a list may be copied onto itself.
  extra_desc *head = nullptr;
  // The tail pointer builds the copy in source order, and each text is duplicated rather than
  // shared. A null source leaves *list empty and returns null.
  extra_desc **tail = &head;
  for (const extra_desc *s = source; s; s = s->next) {
    extra_desc *node = extra_desc_alloc();
    memcpy(node->values, s->values, sizeof node->values);
    node->s_text = safe_strdup(s->s_text);
    node->l_text = safe_strdup(s->l_text);
    node->a_text = safe_strdup(s->a_text);
    *tail = node;
    tail = &node->next;
  }
  extra_desc_free_list(list);
  *list = head;
  return head;
}

void extra_desc_append(extra_desc **list, extra_desc *node)
{
  if (!list || !node)
    return;
  // Walks the whole list on every call, so each append costs time proportional to the current
  // length.
  extra_desc **p = list;
  while (*p)
    p = &(*p)->next;
  *p = node;
}

static void replace_text(char **field, const char *text)
{
  // Freeing first means a section repeated within one node replaces the earlier text instead of
  // leaking it.
  free_and_null(field);
  *field = safe_strdup(text);
}

int fget_extra_list(FILE *file, extra_desc **list)
{
  if (!list)
    return 0;
  // The old list is dropped even when file is null, so *list is empty on that path. The return
  // value is the number of nodes read.
  extra_desc_free_list(list);
  if (!file)
    return 0;
  static_assert(sizeof(extra_desc) <= 48, "extra_desc nodes are 48 bytes");
  char *tag = new char[list_buffer_size];
  char *text = new char[list_buffer_size];
  extra_desc **tail = list;
  extra_desc *node = nullptr;
  char last = 0;  // the last section read: 0 (none), 'E', 'A', 'S' or 'L'
  int count = 0;
  auto start_node = [&]() {
    node = extra_desc_alloc();
    *tail = node;
    tail = &node->next;
    count++;
  };
  // A node is opened by "#E", or by a section that cannot follow the previous one in E, A, S, L
  // order. For example, "#E ..., #A x, #S y, #S z" gives 2 nodes, because the second S starts a
  // new one. same_word ignores case, so "#END" also ends the list.
  while (fget_tag(file, tag, list_buffer_size) && !same_word(tag, "end")) {
    char section = tag[0];
    if (section == 'E') {
      // fget_block fills a scratch array of 12 ints, and only sizeof node->values bytes of it are
      // kept.
      int values[12];
      start_node();
      fget_block(file, values);
      memcpy(node->values, values, sizeof node->values);
    } else if (section == 'A') {
      if (last != 'E')
        start_node();
      fget_line(file, text, list_buffer_size);
      replace_text(&node->a_text, text);
    } else if (section == 'S') {
      if (last != 'E' && last != 'A')
        start_node();
      fget_line(file, text, list_buffer_size);
      replace_text(&node->s_text, text);
    } else if (section == 'L') {
      if (last != 'E' && last != 'A' && last != 'S')
        start_node();
      fget_long(file, text, list_buffer_size);
      replace_text(&node->l_text, text);
    } else {
      // Nodes read before the bad tag stay in the list and are counted.
      TESK_LOG(2, 1, "Error in fget_extra_list(), invalid tag '%s' found.", tag);
      error_breakpoint_hook();
      break;
    }
    last = section;
  }
  // The error path also ends the loop through break, so both buffers are freed on every path.
  delete[] tag;
  delete[] text;
  return count;
}

int fget_string_list(FILE *file, extra_desc **list)
{
  if (!list)
    return 0;
  extra_desc_free_list(list);
  if (!file)
    return 0;
  char *line = new char[list_buffer_size];
  char *text = new char[list_buffer_size];
  int count = 0;
  // Each entry is a tag line kept as s_text, followed by a '~'-ended text kept as l_text. Its
  // values stay zero. The first line whose first word is END, in any case, ends the list.
  while (fget_tag_line(file, line, list_buffer_size) && !same_word(line, "END")) {
    fget_tilde_string(file, text, list_buffer_size);
    extra_desc *node = extra_desc_alloc();
    node->s_text = safe_strdup(line);
    node->l_text = safe_strdup(text);
    extra_desc_append(list, node);
    count++;
  }
  delete[] line;
  delete[] text;
  return count;
}

void fput_extra_list(FILE *file, const extra_desc *list)
{
  if (!file)
    return;
  for (const extra_desc *d = list; d; d = d->next) {
    const int *v = d->values;
    // Only values 0 to 3 are written. An "#E" line appears when one of them is nonzero or when the
    // node has no text at all. Trailing zeros are dropped, so {5, 0, 7, 0} is written as "#E 5 0
    // 7".
    bool numbers = v[0] || v[1] || v[2] || v[3];
    if (numbers || (!d->a_text && !d->s_text && !d->l_text)) {
      fprintf(file, "#E %d", v[0]);
      if (v[3])
        fprintf(file, " %d %d %d", v[1], v[2], v[3]);
      else if (v[2])
        fprintf(file, " %d %d", v[1], v[2]);
      else if (v[1])
        fprintf(file, " %d", v[1]);
      fputc('\n', file);
    }
    if (d->a_text)
      fprintf(file, "#A %s\n", d->a_text);
    if (d->s_text)
      fprintf(file, "#S %s\n", d->s_text);
    if (d->l_text)
      fprintf(file, "#L %s;\n", d->l_text);
  }
  // "#end" is written even for an empty list, which fget_extra_list then reads back as zero nodes.
  fputs("#end\n", file);
}
