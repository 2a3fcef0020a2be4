// The socket world: the process-wide list of live sockets and the passes that
// drive them from the main loop (read, commands, once-a-second ticks, write).
// Every pass polls with a zero-timeout select, so none of them waits. Users
// never delete a world socket: closing stamps a close time, and the world
// destroys the socket in a later read pass, or, while its reference count is
// above zero, at the end of a write pass. Main-loop thread only.
#pragma once

#include "net_socket.h"

#include <ctime>
#include <openssl/ssl.h>

class tesk_server_socket_writeable;
struct tesk_connection_type;

// Kind bits of tesk_server_socket::flags.
enum {
  TESK_SOCKET_FLAG_LISTENING = 0x01, // a kind the iterators test; none is made here
  TESK_SOCKET_FLAG_WRITEABLE = 0x10, // a tesk_server_socket_writeable
};

// The seconds the world and its sockets use as "now": the main loop's time,
// taken at the start of each iteration, while the loop runs; else the clock.
time_t tesk_socket_now();

class tesk_server_socket {
 public:
  tesk_server_socket *next = nullptr;  // world list or destruct chain link
  int flags = 0;                       // TESK_SOCKET_FLAG_* kind bits
  char peer_address_text[20] = {0};    // dotted quad of the peer
  time_t close_time = 0;               // 0 while open, else the second it closes
  int port = 0;                        // port given at construction
  tesk_network_socket descriptor;      // fd -1 when closed
  struct sockaddr_in peer_address = {}; // family, port (network order), address
  int reference_count = 0;             // above 0 postpones destruction
  int connect_deadline = 0;            // second by which a pending connect must finish
  SSL *ssl = nullptr;                  // the connection's TLS object, or none

  explicit tesk_server_socket(int port_number = 0);
  tesk_server_socket(const tesk_server_socket &) = delete;
  tesk_server_socket &operator=(const tesk_server_socket &) = delete;

  virtual const char *get_name() = 0;
  virtual const char *get_type_name() = 0;
  // Frees the TLS object and closes the descriptor; reports a deletion that
  // the world did not make.
  virtual ~tesk_server_socket();
  // Called by the read pass when the descriptor is readable (or TLS holds
  // received bytes).
  virtual void read_fd() = 0;
  // The operations of this socket's connection: TLS when it has a TLS object.
  const tesk_connection_type *connection() const;
  // A second descriptor the loop watches for this socket while it is open (a
  // worker thread's finished input), or -1; the read pass leaves it alone.
  virtual int wake_descriptor() { return -1; }
  // 0 while the socket reads nothing more (its input waits for room): the
  // loop then does not watch its descriptor.
  virtual int takes_input() { return 1; }

  // World list.
  static void add_to_world(tesk_server_socket *socket);
  static void add_to_worldend(tesk_server_socket *socket);
  // Unlinks the socket from the world and hands it to destroy_socket.
  static void destruct(tesk_server_socket *socket);
  // Deletes at once, or queues on the destruct chain while referenced.
  static void destroy_socket(tesk_server_socket *socket);
  static void run_destruct_chain();
  static bool is_queued_for_destruction(tesk_server_socket *socket);
  static void decrement_reference_count(tesk_server_socket *socket);
  // Closes every world socket's descriptor and empties the list without
  // deleting the objects.
  static void close_all_descriptors();
  // First socket of the world list (newest first), or none.
  static tesk_server_socket *first_socket();

  // The passes.
  static void read_sockets();
  static void run_commands();
  static void tick_sockets();
  static void write_sockets();
  // A socket stopped reading with input still waiting (its byte budget for
  // one pass ran out, or its queue was full): another read pass takes more.
  static void note_input_left();
  // 1 when a socket noted input left since the last call; clears the note.
  static int take_input_left();
  // The descriptors the loop watches (open sockets without a close time
  // that take input, and their wake descriptors), at most max of them;
  // returns how many were written.
  static int read_descriptors(int *fds, int max);

  // Iterators over the two kinds, and conversions (the socket when it has the
  // kind bit, else none).
  static tesk_server_socket *first_listening_socket();
  static tesk_server_socket *next_listening_socket(tesk_server_socket *socket);
  static tesk_server_socket_writeable *first_writeable_socket();
  static tesk_server_socket_writeable *next_writeable_socket(tesk_server_socket_writeable *socket);
  static tesk_server_socket *as_listening(tesk_server_socket *socket);
  static tesk_server_socket_writeable *as_writeable(tesk_server_socket *socket);
  static tesk_server_socket_writeable *find_writeable_by_descriptor(int fd);
};

// select() with a timeout of 0 seconds and the given microseconds, repeated
// while interrupted; the ready count, 0 (also for a count below 1) or -1.
int tesk_server_select(int count, fd_set *read_set, fd_set *write_set, fd_set *exception_set,
                       int microseconds);

// The two socket-trace switches (both off).
extern int tesk_socket_debug_on;
extern int tesk_socket_debug_verbose;
// 1 when a trace switch is on: asked before a trace line is formatted.
inline int socket_debug_wanted() { return tesk_socket_debug_on || tesk_socket_debug_verbose; }

// Trace line "SOCKET_DEBUG - ..." (level 512) when a trace switch is on.
void socket_debug(tesk_server_socket *socket, const char *text);
// Error line "SOCKET_ERROR - ..." (level 2), always.
void socket_error(tesk_server_socket *socket, const char *text);
