// The passes of the socket world that serve writeable sockets (commands,
// ticks, writes) and the iterators over them.
#include "socket_world.h"

#include "writeable_socket.h"

#include "tesk_hooks.h"

// Returns null for a null socket or one without the writeable kind bit. The static_cast depends on
// that bit being set only on tesk_server_socket_writeable objects.
tesk_server_socket_writeable *tesk_server_socket::as_writeable(tesk_server_socket *socket)
{
  if (!socket || !(socket->flags & TESK_SOCKET_FLAG_WRITEABLE))
    return nullptr;
  return static_cast<tesk_server_socket_writeable *>(socket);
}

tesk_server_socket_writeable *tesk_server_socket::first_writeable_socket()
{
  for (tesk_server_socket *socket = first_socket(); socket; socket = socket->next)
    if (socket->flags & TESK_SOCKET_FLAG_WRITEABLE)
      return as_writeable(socket);
  return nullptr;
}

// The walk starts at current->next, so a null current gives null. It skips sockets of other kinds
// and keeps the world list's newest-first order.
tesk_server_socket_writeable *tesk_server_socket::next_writeable_socket(tesk_server_socket_writeable *current)
{
  for (tesk_server_socket *socket = current ? current->next : nullptr; socket; socket = socket->next)
    if (socket->flags & TESK_SOCKET_FLAG_WRITEABLE)
      return as_writeable(socket);
  return nullptr;
}

tesk_server_socket_writeable *tesk_server_socket::find_writeable_by_descriptor(int fd)
{
  for (tesk_server_socket_writeable *s = first_writeable_socket(); s; s = next_writeable_socket(s))
    if (s->descriptor.fd == fd)
      return s;
  return nullptr;
}

void tesk_server_socket::run_commands()
{
  tesk_server_socket_writeable *socket = first_writeable_socket();
  while (socket) {
    // The successor is taken before the call. The walk then goes on from it even if the call
    // changes or unlinks this socket's link.
    tesk_server_socket_writeable *following = next_writeable_socket(socket);
    // A socket whose connect is still pending has it checked instead of its input processed. It
    // gets no input processing in this pass.
    if (socket->state == tesk_server_socket_writeable::state_connecting)
      socket->check_connection();
    else
      socket->process_input();
    socket = following;
  }
}

void tesk_server_socket::tick_sockets()
{
  tesk_server_socket_writeable *socket = first_writeable_socket();
  while (socket) {
    tesk_server_socket_writeable *following = next_writeable_socket(socket);
    socket->tick_one_second();
    socket = following;
  }
}

void tesk_server_socket::write_sockets()
{
  fd_set write_set, exception_set;
  FD_ZERO(&write_set);
  FD_ZERO(&exception_set);
  // Stays -1 when no socket qualifies. The select count is then 0, which returns 0 without
  // waiting.
  int highest = -1;
  for (tesk_server_socket_writeable *s = first_writeable_socket(); s; s = next_writeable_socket(s)) {
    int fd = s->descriptor.fd;
    // FD_SET cannot hold descriptors outside 0..FD_SETSIZE-1. Such sockets, and closed ones (fd
    // -1), are left out and never written in this pass.
    if (fd >= 0 && fd < FD_SETSIZE) {
      FD_SET(fd, &write_set);
      FD_SET(fd, &exception_set);
      if (fd > highest)
        highest = fd;
    }
  }

  // Zero microseconds makes this a poll. On failure the pass ends before the destruct chain runs.
  if (tesk_server_select(highest + 1, nullptr, &write_set, &exception_set, 0) < 0) {
    library_log("Error in write_sockets(), select call failed.", 2, 51);
    return;
  }

  tesk_server_socket_writeable *socket = first_writeable_socket();
  while (socket) {
    tesk_server_socket_writeable *following = next_writeable_socket(socket);
    int fd = socket->descriptor.fd;
    if (fd >= 0 && fd < FD_SETSIZE) {
      // An exceptional condition wins over write readiness, so a failed transport is not also
      // written to.
      if (FD_ISSET(fd, &exception_set))
        socket->transport_failed("write select exception");
      else if (FD_ISSET(fd, &write_set))
        socket->write_fd();
    }
    socket = following;
  }

  // Sockets whose destruction was postponed while referenced are handled here, at the end of each
  // successful write pass.
  run_destruct_chain();
}
