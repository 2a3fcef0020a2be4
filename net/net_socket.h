// Thin layer over the POSIX socket calls: one descriptor, every failure
// turned into a network error code (network_error.h). Also the IPv4 address
// helpers: dotted-quad check and parse, and host-name resolution.
#pragma once

#include "network_error.h"

#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>

struct tesk_network_socket {
  int fd = -1; // -1 when closed

  void init() { fd = -1; }
  bool is_open() const { return fd >= 0; }

  // socket(); 1 or 0. A descriptor that select cannot watch (at or above
  // FD_SETSIZE) is closed again and refused: 0, errno EMFILE.
  int create(int family, int type, int protocol);
  // 0 or an error code.
  int connect(const struct sockaddr *address, socklen_t length);
  // Ready count or an error code.
  static int select(int count, fd_set *read_set, fd_set *write_set, fd_set *exception_set,
                    struct timeval *timeout);
  // Bytes read (0: the peer closed) or an error code.
  int read(void *buffer, int size);
  // Bytes written or an error code.
  int write(const void *bytes, int size);
  // 1 or 0.
  int bind(const struct sockaddr *address, socklen_t length);
  // listen() with a backlog of 3; 1 or 0.
  int listen();
  // 1 or an error code; the new descriptor goes into new_socket. A descriptor
  // at or above FD_SETSIZE is closed and refused with "out of file descriptors".
  int accept(tesk_network_socket &new_socket, struct sockaddr *address, socklen_t *length);
  // Shuts down both directions when open.
  void shutdown();
  int set_nodelay();
  int set_reuseaddr();
  // Closes when open; the descriptor becomes -1. Closing twice is harmless.
  void close();
  // Clear or set O_NONBLOCK, keeping the other status flags; 1 or 0 (logged).
  int set_blocking();
  int set_nonblocking();
};

// Start-up of the socket subsystem; nothing to do on this platform.
void tesk_network_init();

// 1 when text is an IPv4 address in dotted decimal form: four numbers of
// 0..255, three dots, 4 to 12 digits in all.
int tesk_is_dotted_quad(const char *text);
// Parses a dotted quad (decimal parts, as tesk_is_dotted_quad accepts) into
// address (network order); 1 or 0.
int tesk_parse_dotted_quad(const char *text, struct in_addr *address);
// A dotted quad is converted directly; any other text is looked up through
// the system resolver (IPv4 only, first result; this blocks). Sets the family
// to AF_INET and leaves the port alone; 1 or 0.
int tesk_resolve_ipv4_address(const char *host, struct sockaddr_in *address);
