// A connect that really stays in progress, for the tests of connect
// deadlines: a listener on 127.0.0.1 whose accept queue is full. The kernel
// drops the SYN of every further connect to it, so such a connect stays in
// SYN-SENT until the listener goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The kernel's view of a TCP socket.
inline tcp_info tcp_info_of(int fd)
{
  tcp_info info{};
  socklen_t length = sizeof info;
  getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length);
  return info;
}

// Waits for the event on the fd, 15 s at most (room for a loaded machine).
inline bool wait_for_event(int fd, short events)
{
  pollfd p{fd, events, 0};
  return poll(&p, 1, 15000) == 1;
}

// A listening socket on an ephemeral port of 127.0.0.1; its address into
// *address. A receive buffer size above 0 is set before it listens.
inline int loopback_listener(int backlog, sockaddr_in *address, int receive_buffer = 0)
{
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (receive_buffer > 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  *address = sockaddr_in{};
  address->sin_family = AF_INET;
  address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, (sockaddr *)address, sizeof *address);
  listen(fd, backlog);
  socklen_t length = sizeof *address;
  getsockname(fd, (sockaddr *)address, &length);
  return fd;
}

struct full_backlog_listener {
  int fd = -1, filler = -1, port = 0;
  sockaddr_in address{};

  // A queue of one (backlog 0), filled by one connection nobody accepts.
  full_backlog_listener()
  {
    fd = loopback_listener(0, &address);
    port = ntohs(address.sin_port);
    filler = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(filler, (sockaddr *)&address, sizeof address) == 0)
      wait_for_event(fd, POLLIN); // the filler sits in the accept queue
  }
  ~full_backlog_listener()
  {
    close(filler);
    close(fd);
  }
  // A listener's TCP_INFO gives its queued connections and its limit.
  bool full() const
  {
    tcp_info queue = tcp_info_of(fd);
    return queue.tcpi_unacked > queue.tcpi_sacked;
  }
};
