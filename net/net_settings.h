// Deployment settings of the network side: where the game server, the web
// pages and the sound pack live, the client's login password and how TLS
// peers are checked. The built-in defaults here can be replaced by the server
// settings file (server_config.h). Also the fixed texts both ends of the
// login handshake must share.
#pragma once

// Role labels mixed into the login proofs; client and server must agree.
#define TESK_LOGIN_SERVER_LABEL "vnsv"
#define TESK_LOGIN_CLIENT_LABEL "vncli"

// Built-in defaults.
// The game server's host name: TLS checks this name, not its address.
#define TESK_DEFAULT_GAME_HOST "localhost"
#define TESK_DEFAULT_GAME_PORT 3020
#define TESK_DEFAULT_CLIENT_USER "_orvex"
#define TESK_DEFAULT_CLIENT_PASSWORD "morvale"
#define TESK_DEFAULT_WEB_HOST "127.0.0.1"
#define TESK_DEFAULT_WEB_DB_HOST "127.0.0.1"
#define TESK_DEFAULT_WEB_DB_PORT 8080
#define TESK_DEFAULT_SOUNDPACK_HOST "127.0.0.1"
#define TESK_DEFAULT_SOUNDPACK_PORT 80

struct tesk_net_settings {
  char game_host[256];       // "game_host": host name or dotted quad
  int game_port;             // "game_port"
  char client_password[128]; // "client_password": never logged
  char web_host[256];        // "web_host": the game's web site
  char web_db_host[256];     // "web_db_host": the web database server
  int web_db_port;           // "web_db_port"
  char soundpack_host[256];  // "soundpack_host"
  int soundpack_port;        // "soundpack_port"
  char tls_ca_file[512];     // "tls_ca_file": extra trusted CA certificates (PEM)
  int tls_verify;            // "tls_verify": 1 checks the server (the default), 0 does not
};

// The settings in force (the defaults until a file was read).
const tesk_net_settings &tesk_net_settings_get();
// Back to the built-in defaults.
void tesk_net_settings_reset();
// Replaces the settings in force with values read by another loader.
void tesk_net_settings_set(const tesk_net_settings *values);
void tesk_net_settings_defaults(tesk_net_settings *out);

// A port value of n bytes: 1 to 5 decimal digits, 1..65535. 1 stored in
// *dest, 0 refused (*dest unchanged). Shared by every settings reader.
int tesk_net_settings_parse_port(int *dest, const char *value, int n);

// Hands the TLS trust settings in force to the TLS start-up settings; the
// opt-out is logged as a warning.
void tesk_net_settings_apply_tls();
