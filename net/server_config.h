// The server settings file: "server.cfg", written in the configuration XML
// dialect, replaces the built-in defaults (net_settings.h) of the game
// server's host and port, the login password, the TLS checks, the two web
// hosts and the sound-pack server. The client reads it from its
// configuration directory and never writes it; the test world reads the same
// format (--settings). Neither ever logs the password.
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <server_config>
//     <game_host>localhost</game_host>
//     <game_port>3020</game_port>
//     <client_password>...</client_password>
//     <tls_verify>1</tls_verify>
//     <tls_ca_file>/path/to/ca.pem</tls_ca_file>
//     <web_host>...</web_host>
//     <web_db_host>...</web_db_host>
//     <web_db_port>8080</web_db_port>
//     <soundpack_host>...</soundpack_host>
//     <soundpack_port>80</soundpack_port>
//   </server_config>
//
// Every element is optional; unknown elements and bad values are logged and
// leave the setting as it was. Given a terminal, the reader also tells each
// refusal there, one line "server.cfg: ..." with the setting's name and why
// (never the value); the debug log gives the same words. A tag that ends the
// reading before the file's end (a stray closing tag, a tag it cannot read,
// an element never closed) is told the same way with its line, and the
// settings after it keep what they had; so is a file ignored whole.
// The dialect has no comments, CDATA sections, DOCTYPE or processing
// instructions past the declaration: before any setting is read, every one
// of them is found, wherever it starts (the declaration's line, a tag, a
// value), and blanked, so nothing inside one is ever read as a setting or
// shown. A comment, a CDATA section or a processing instruction ends where
// XML ends it, and one that never ends holds the rest of the file; a DOCTYPE
// always holds the rest of the file, wherever XML would end it (XML allows
// one only before the root, where one makes the whole file ignored). The
// first one a step of the reading meets is told as what it is, with the
// line it starts on; one further on in a value or an element already
// refused is not told. Before <server_config> (on the declaration's line
// or after it) or inside its tag, one makes the whole file ignored; where a
// setting should begin, its tag included, it ends the reading like a broken
// tag; inside a value it refuses the value, and inside an element that is
// not read it goes with the element. A DOCTYPE anywhere in the root ends
// the reading where it starts.
// The root's tags are read as XML spells them, with blanks before the '>'
// ("<server_config >", "</server_config\t>"); "<server_config/>" holds no
// settings, and an attribute on the root makes the whole file ignored. The
// root may begin on the declaration's line; it ends at its closing tag, and
// nothing after that is read or told, whatever came before it. Lines are
// counted as XML counts them: a LF, a CR LF or a lone CR ends one.
#pragma once

#include "net_settings.h"

#include <cstdio>

#define TESK_SERVER_CONFIG_FILE "server.cfg"

// Applies a whole file's text of n bytes to out. 1 when the text was read
// (bad elements are logged and skipped), 0 when the declaration line or the
// root element is wrong (out keeps what it had).
int tesk_server_config_parse(const char *text, int n, tesk_net_settings *out, FILE *terminal = nullptr);

// Where the reading of the settings begins: the offset just past the
// declaration on the text's first line, or -1 when that line holds none the
// reader takes.
int tesk_server_config_declaration_end(const char *text, int n);

// Reads the file at path over out: 1 read, 0 no such file, -1 the file
// exists but cannot be read, holds more than 65536 bytes, or is malformed.
int tesk_server_config_load(const char *path, tesk_net_settings *out, FILE *terminal = nullptr);

// Start-up: the defaults, then the file at path (normally "server.cfg" in
// the configuration directory, the working directory by then), installed as
// the settings in force and handed to the TLS start-up. Returns what
// tesk_server_config_load returned.
int tesk_server_config_apply(const char *path, FILE *terminal = nullptr);

// After the TLS start-up: a "tls_ca_file" it could not load is told on the
// terminal, with the setting's name and why (the start-up itself logs it).
void tesk_server_config_tell_trust(FILE *terminal);
