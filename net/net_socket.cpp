// Socket primitives over the POSIX calls, with failures mapped to network
// error codes, and the IPv4 address helpers.
#include "net_socket.h"

#include "tesk_hooks.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace {

// A descriptor that select's sets cannot hold is closed and refused.
int refuse_unselectable(int fd)
{
  // A failed socket() or accept() gives -1, which passes through with the call's errno. A
  // descriptor at or above FD_SETSIZE could not be put in an fd_set, so it is closed, and EMFILE
  // makes tesk_network_last_error report "out of file descriptors".
  if (fd >= FD_SETSIZE) {
    ::close(fd);
    errno = EMFILE;
    return -1;
  }
  return fd;
}

// Reads one part of a dotted quad: a run of decimal digits (never octal),
// its value capped while reading so that no digit run overflows. Returns the
// number of characters taken, 0 when no digit starts here. A sign is no
// digit, so a signed part fails.
int read_quad_number(const char *p, int *value, int *digits)
{
  int taken = 0;
  int v = 0;
  while (p[taken] >= '0' && p[taken] <= '9') {
    // Once v passes 255 it stops growing while the digits are still consumed, so no run overflows.
    // For example, "99999" reads as 9, 99, 999 and then stays at 999. The caller refuses any value
    // above 255.
    if (v <= 255)
      v = v * 10 + (p[taken] - '0');
    taken++;
  }
  *value = v;
  *digits = taken;
  return taken;
}

// Checks text as a dotted quad and fills the four parts; 1 or 0.
int parse_quad(const char *text, unsigned char parts[4])
{
  if (!text || !*text)
    return 0;
  const char *p = text;
  int dots = 0;
  int digits = 0;
  for (;;) {
    int value = 0;
    int d = 0;
    int taken = read_quad_number(p, &value, &d);
    // A part with no digits fails here. Examples are a leading dot, two dots in a row such as
    // "1..2.3", or a trailing dot.
    if (!taken || value > 255)
      return 0;
    parts[dots] = (unsigned char)value;
    digits += d;
    p += taken;
    if (*p == 0)
      break;
    // Any other character, or a fourth dot, ends the parse with a refusal.
    if (*p != '.' || dots == 3)
      return 0;
    dots++;
    p++;
  }
  // The total digit count is checked, not the digits per part. So "0001.2.3.4" (7 digits) passes,
  // while "000.000.000.0000" (13 digits) fails.
  return dots == 3 && digits >= 4 && digits <= 12;
}

} // namespace

int tesk_network_socket::create(int family, int type, int protocol)
{
  // fd is assigned even on failure, where it becomes -1, so is_open then reports false.
  fd = refuse_unselectable(::socket(family, type, protocol));
  return fd >= 0 ? 1 : 0;
}

int tesk_network_socket::connect(const struct sockaddr *address, socklen_t length)
{
  // A nonblocking connect that has only started comes back as TESK_NETERR_IN_PROGRESS.
  // tesk_network_is_retryable treats that code as a retry.
  if (::connect(fd, address, length) == 0)
    return 0;
  return tesk_network_last_error();
}

int tesk_network_socket::select(int count, fd_set *read_set, fd_set *write_set, fd_set *exception_set,
                                struct timeval *timeout)
{
  int result = ::select(count, read_set, write_set, exception_set, timeout);
  // A timeout returns 0, and a negative result is mapped from errno.
  if (result < 0)
    return tesk_network_last_error();
  return result;
}

int tesk_network_socket::read(void *buffer, int size)
{
  // A negative size, or a null buffer with a positive size, is refused before any system call. A
  // size of 0 still reaches read().
  if (size < 0 || (!buffer && size > 0))
    return TESK_NETERR_BAD_ARGUMENT;
  ssize_t result = ::read(fd, buffer, (size_t)size);
  if (result < 0)
    return tesk_network_last_error();
  return (int)result;
}

int tesk_network_socket::write(const void *bytes, int size)
{
  if (size < 0 || (!bytes && size > 0))
    return TESK_NETERR_BAD_ARGUMENT;
  // send without SIGPIPE: a broken connection is reported as a code.
  ssize_t result = ::send(fd, bytes, (size_t)size, MSG_NOSIGNAL);
  // send fails with ENOTSOCK when fd is not a socket, for example a pipe. In that case the bytes
  // go through plain write(), which has no MSG_NOSIGNAL.
  if (result < 0 && errno == ENOTSOCK)
    result = ::write(fd, bytes, (size_t)size);
  if (result < 0)
    return tesk_network_last_error();
  return (int)result;
}

int tesk_network_socket::bind(const struct sockaddr *address, socklen_t length)
{
  // Unlike connect, this returns only 1 or 0. The reason is left in errno for the caller.
  return ::bind(fd, address, length) == 0 ? 1 : 0;
}

int tesk_network_socket::listen()
{
  return ::listen(fd, 3) == 0 ? 1 : 0;
}

int tesk_network_socket::accept(tesk_network_socket &new_socket, struct sockaddr *address, socklen_t *length)
{
  // On failure new_socket is not touched.
  int result = ::accept(fd, address, length);
  if (result >= 0)
    result = refuse_unselectable(result);
  if (result < 0)
    return tesk_network_last_error();
  new_socket.fd = result;
  return 1;
}

void tesk_network_socket::shutdown()
{
  // On a closed socket no call is made. shutdown never closes the descriptor and never changes fd.
  if (fd >= 0)
    ::shutdown(fd, SHUT_RDWR);
}

int tesk_network_socket::set_nodelay()
{
  int on = 1;
  return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0 ? 1 : 0;
}

int tesk_network_socket::set_reuseaddr()
{
  int on = 1;
  return setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) == 0 ? 1 : 0;
}

void tesk_network_socket::close()
{
  if (fd >= 0)
    ::close(fd);
  // fd becomes -1 on every path, so a second close makes no system call.
  fd = -1;
}

int tesk_network_socket::set_blocking()
{
  // Reads the status flags, then writes them back with only O_NONBLOCK changed. If either fcntl
  // fails, the mode is left as it was.
  int status = fcntl(fd, F_GETFL, 0);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    library_log("Error in tesk_network_socket::set_blocking(), setting blocking mode failed.", 2, 2);
    return 0;
  }
  return 1;
}

int tesk_network_socket::set_nonblocking()
{
  int status = fcntl(fd, F_GETFL, 0);
  if (status < 0 || fcntl(fd, F_SETFL, status | O_NONBLOCK) < 0) {
    library_log("Error in tesk_network_socket::set_nonblocking(), setting nonblocking mode failed.", 2, 2);
    return 0;
  }
  return 1;
}

void tesk_network_init() {}

int tesk_is_dotted_quad(const char *text)
{
  unsigned char parts[4];
  return parse_quad(text, parts);
}

int tesk_parse_dotted_quad(const char *text, struct in_addr *address)
{
  unsigned char parts[4];
  if (!address || !parse_quad(text, parts))
    return 0;
  memcpy(&address->s_addr, parts, 4);
  return 1;
}

int tesk_resolve_ipv4_address(const char *host, struct sockaddr_in *address)
{
  if (!host || !address)
    return 0;
  // A dotted quad never reaches the resolver. On both paths sin_port and the other fields of
  // address are left alone.
  if (tesk_parse_dotted_quad(host, &address->sin_addr)) {
    address->sin_family = AF_INET;
    return 1;
  }
  tesk_network_init();
  struct addrinfo hints;
  memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo *found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
    return 0;
  int ok = 0;
  for (struct addrinfo *a = found; a; a = a->ai_next) {
    // The family and length are checked before the cast, so a shorter record is never read as a
    // sockaddr_in. The first IPv4 entry wins.
    if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= sizeof(struct sockaddr_in)) {
      address->sin_addr = ((struct sockaddr_in *)a->ai_addr)->sin_addr;
      address->sin_family = AF_INET;
      ok = 1;
      break;
    }
  }
  // The result list is freed whether or not an IPv4 entry was found.
  freeaddrinfo(found);
  return ok;
}
