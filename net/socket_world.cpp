// The socket world: the list of live sockets, deferred destruction with the
// destruct chain, the read pass, select, and the socket trace lines.
#include "socket_world.h"

#include "connection.h"
#include "fixed_string.h"
#include "library_log.h"
#include "server_main.h"

#include <cstdio>

namespace {

// add_to_world pushes at the head, so the newest socket comes first, and add_to_worldend appends
// at the tail.
tesk_server_socket *world = nullptr;          // newest first
tesk_server_socket *destruct_chain = nullptr; // waiting for their references
// The destructor checks this flag: a socket deleted any other way is logged as critical and
// unlinked from both lists.
int destruct_guard = 0;                       // set while the world deletes a socket
int input_left = 0;                           // a socket stopped reading with input waiting

// Deletes a socket as the world's own destruction.
void world_delete(tesk_server_socket *socket)
{
  // The previous value is restored rather than cleared, so a delete that runs inside another
  // socket's destructor does not drop the guard early.
  int saved = destruct_guard;
  destruct_guard = 1;
  delete socket;
  destruct_guard = saved;
}

// Unlinks socket from a list; true when it was there.
bool unlink_from(tesk_server_socket **list, tesk_server_socket *socket)
{
  // Walking the address of each link lets removing the head reuse the same code as removing any
  // later entry.
  for (tesk_server_socket **link = list; *link; link = &(*link)->next) {
    if (*link == socket) {
      *link = socket->next;
      socket->next = nullptr;
      return true;
    }
  }
  return false;
}

bool selectable(int fd)
{
  // An fd_set holds only descriptors below FD_SETSIZE; other descriptors are never selected or
  // tested.
  return fd >= 0 && fd < FD_SETSIZE;
}

void socket_line(tesk_server_socket *socket, const char *prefix, const char *text, int bits)
{
  // The line is built only when its log bits are wanted, so quiet runs skip the formatting.
  if (!library_log_wanted(bits))
    return;
  tesk_fixed_string line;
  line.assign(prefix);
  if (socket) {
    char head[200];
    snprintf(head, sizeof(head), "(%p) '", (void *)socket);
    line.append(head);
    line.append(socket->get_name());
    line.append("/");
    line.append(socket->get_type_name());
    line.append("' [");
    line.append(socket->peer_address_text);
    snprintf(head, sizeof(head), ":%d] ", socket->port);
    line.append(head);
  }
  line.append(text);
  library_log(line.text(), bits, 51);
}

} // namespace

int tesk_socket_debug_on = 0;
int tesk_socket_debug_verbose = 0;

time_t tesk_socket_now()
{
  // One "now" per iteration: a read pass that crosses a second boundary
  // must not close a socket whose close time is the next second. This holds
  // for iterations driven without pre-start too.
  if (tesk_server_main_has_loop_time())
    return tesk_server_main_get_loop_time().tv_sec;
  // With no current loop time, each call reads the wall clock.
  return time(nullptr);
}

void socket_debug(tesk_server_socket *socket, const char *text)
{
  if (!socket_debug_wanted())
    return;
  socket_line(socket, "SOCKET_DEBUG - ", text, 512);
}

void socket_error(tesk_server_socket *socket, const char *text)
{
  socket_line(socket, "SOCKET_ERROR - ", text, 2);
}

// TCP_NODELAY is left to the sockets that own a descriptor: here there is none yet.
tesk_server_socket::tesk_server_socket(int port_number) : port(port_number) {}

const tesk_connection_type *tesk_server_socket::connection() const { return tesk_connection_of(ssl); }

tesk_server_socket::~tesk_server_socket()
{
  // Freeing the TLS object before the descriptor is closed holds on every path, including deletes
  // outside the world.
  SSL_free(ssl);
  ssl = nullptr;
  if (!destruct_guard) {
    library_log("CRITICAL ERROR - SOCKET DESTRUCT OUT OF LOCK.", 2, 51);
    // Never leave a dangling pointer in the world or the destruct chain.
    unlink_from(&world, this);
    unlink_from(&destruct_chain, this);
  }
  next = nullptr;
  descriptor.close();
}

void tesk_server_socket::add_to_world(tesk_server_socket *socket)
{
  if (!socket)
    return;
  socket_debug(socket, "tesk_server_socket::add_to_world()");
  socket->next = world;
  world = socket;
}

void tesk_server_socket::add_to_worldend(tesk_server_socket *socket)
{
  if (!socket)
    return;
  socket_debug(socket, "tesk_server_socket::add_to_worldend()");
  socket->next = nullptr;
  tesk_server_socket **link = &world;
  while (*link)
    link = &(*link)->next;
  *link = socket;
}

tesk_server_socket *tesk_server_socket::first_socket()
{
  return world;
}

void tesk_server_socket::destruct(tesk_server_socket *socket)
{
  socket_debug(socket, "tesk_server_socket::destruct()");
  // Only a socket still in the world is accepted; a null socket, one never added, or one already
  // on the destruct chain is logged and left alone.
  if (!socket || !unlink_from(&world, socket)) {
    library_log("Error in tesk_server_socket::destruct(), temp==NULL?", 2, 51);
    return;
  }
  destroy_socket(socket);
}

void tesk_server_socket::destroy_socket(tesk_server_socket *socket)
{
  if (!socket)
    return;
  // A count of zero or less deletes at once; a held socket waits on the destruct chain until
  // run_destruct_chain finds its count down.
  if (socket->reference_count <= 0) {
    socket_debug(socket, "tesk_server_socket::destroy_socket() - immediate destruct.");
    world_delete(socket);
    return;
  }
  socket_debug(socket, "tesk_server_socket::destroy_socket() - queueing destruct.");
  socket->next = destruct_chain;
  destruct_chain = socket;
}

void tesk_server_socket::run_destruct_chain()
{
  tesk_server_socket **link = &destruct_chain;
  while (*link) {
    tesk_server_socket *socket = *link;
    // Held sockets stay in place; any other socket, including one with a negative count, is
    // unlinked and deleted after the count is logged.
    if (socket->reference_count > 0) {
      socket_debug(socket, "tesk_server_socket::run_destruct_chain(), doing nothing.");
      link = &socket->next;
      continue;
    }
    socket_debug(socket, "tesk_server_socket::run_destruct_chain(), final destruct.");
    if (socket->reference_count < 0) {
      TESK_LOG(2, 51, "Error in tesk_server_socket::run_destruct_chain(), got ref count of %d.",
               socket->reference_count);
    }
    *link = socket->next;
    socket->next = nullptr;
    world_delete(socket);
  }
}

bool tesk_server_socket::is_queued_for_destruction(tesk_server_socket *socket)
{
  for (tesk_server_socket *s = destruct_chain; s; s = s->next)
    if (s == socket)
      return true;
  return false;
}

void tesk_server_socket::decrement_reference_count(tesk_server_socket *socket)
{
  if (!socket)
    return;
  // Dropping to zero does not delete the socket; that happens on the next run_destruct_chain.
  socket->reference_count--;
  if (socket->reference_count < 0) {
    TESK_LOG(2, 51, "Error in tesk_server_socket::decrement_reference_count(), got ref count of %d.",
             socket->reference_count);
  }
}

void tesk_server_socket::close_all_descriptors()
{
  // The world is emptied and each descriptor closed, but no socket is deleted and the destruct
  // chain is untouched.
  tesk_server_socket *socket = world;
  world = nullptr;
  while (socket) {
    tesk_server_socket *following = socket->next;
    socket->descriptor.close();
    socket->next = nullptr;
    socket = following;
  }
}

int tesk_server_select(int count, fd_set *read_set, fd_set *write_set, fd_set *exception_set, int microseconds)
{
  // A count below 1 means there are no descriptors, so select is never called and 0 comes back
  // with the sets as given.
  if (count < 1)
    return 0;
  // select leaves the sets undefined when it fails, so each try starts from copies.
  fd_set r, w, e;
  if (read_set)
    r = *read_set;
  if (write_set)
    w = *write_set;
  if (exception_set)
    e = *exception_set;
  for (;;) {
    if (read_set)
      *read_set = r;
    if (write_set)
      *write_set = w;
    if (exception_set)
      *exception_set = e;
    struct timeval timeout;
    timeout.tv_sec = 0;
    // read_sockets passes 0, which makes each select a poll that does not wait.
    timeout.tv_usec = microseconds;
    int result = tesk_network_socket::select(count, read_set, write_set, exception_set, &timeout);
    if (result >= 0)
      return result;
    // An interrupted select starts again with the sets copied back from before the call.
    if (result == TESK_NETERR_INTERRUPTED)
      continue;
    TESK_LOG(2, 51, "Error in select: %s", tesk_network_error_name(result));
    return -1;
  }
}

void tesk_server_socket::read_sockets()
{
  fd_set read_set, exception_set;
  FD_ZERO(&read_set);
  FD_ZERO(&exception_set);
  int highest = -1;
  // One now for the whole pass: with close_time 100, a socket is destroyed when now is 100 or
  // later, and at 99 it stays but is not selected.
  time_t now = tesk_socket_now();

  tesk_server_socket **link = &world;
  while (*link) {
    tesk_server_socket *socket = *link;
    // A close_time of 0 marks an open socket, whose descriptor is added to both sets.
    if (socket->close_time == 0) {
      int fd = socket->descriptor.fd;
      if (selectable(fd)) {
        FD_SET(fd, &read_set);
        FD_SET(fd, &exception_set);
        if (fd > highest)
          highest = fd;
      }
      link = &socket->next;
    } else if (now >= socket->close_time) {
      socket_debug(socket, "tesk_server_socket::read_sockets() - closing timer 0.");
      *link = socket->next;
      socket->next = nullptr;
      destroy_socket(socket);
    } else {
      link = &socket->next;
    }
  }

  // With no open socket, highest stays -1 and the count 0 skips select; data the connection
  // already holds can still be read below.
  if (tesk_server_select(highest + 1, &read_set, nullptr, &exception_set, 0) < 0) {
    library_log("Error in read_sockets(), select call failed.", 2, 51);
    return;
  }

  // The next link is read after read_fd, so a socket that read_fd stamps with a close time stays
  // linked until the next pass destroys it.
  tesk_server_socket *socket = world;
  while (socket) {
    int fd = socket->descriptor.fd;
    // A socket with a close time (also one stamped earlier in this pass)
    // is not read any more.
    if (fd >= 0 && socket->close_time == 0) {
      // Input the connection already holds is read even when select did not mark the descriptor;
      // otherwise the descriptor must be readable and show no exception.
      if (socket->connection()->pending(socket->ssl) > 0)
        socket->read_fd();
      else if (selectable(fd) && !FD_ISSET(fd, &exception_set) && FD_ISSET(fd, &read_set))
        socket->read_fd();
    }
    socket = socket->next;
  }
}

void tesk_server_socket::note_input_left() { input_left = 1; }

int tesk_server_socket::take_input_left()
{
  // Reading the flag also clears it, so each report covers only the input left since the last
  // take.
  int left = input_left;
  input_left = 0;
  return left;
}

int tesk_server_socket::read_descriptors(int *fds, int max)
{
  int n = 0;
  // Each socket can add two entries, its input descriptor and a wake descriptor; the wake entry is
  // added only while room is left, so with max 3 a full socket plus one more fills it.
  for (tesk_server_socket *socket = world; socket && n < max; socket = socket->next) {
    if (socket->close_time != 0 || !selectable(socket->descriptor.fd))
      continue;
    if (socket->takes_input())
      fds[n++] = socket->descriptor.fd;
    int wake = socket->wake_descriptor();
    if (wake >= 0 && n < max)
      fds[n++] = wake;
  }
  return n;
}

tesk_server_socket *tesk_server_socket::as_listening(tesk_server_socket *socket)
{
  return socket && (socket->flags & TESK_SOCKET_FLAG_LISTENING) ? socket : nullptr;
}

tesk_server_socket *tesk_server_socket::next_listening_socket(tesk_server_socket *socket)
{
  // The search starts after the given socket, so a null start or the last listener yields null.
  for (socket = socket ? socket->next : nullptr; socket; socket = socket->next)
    if (socket->flags & TESK_SOCKET_FLAG_LISTENING)
      return socket;
  return nullptr;
}

tesk_server_socket *tesk_server_socket::first_listening_socket()
{
  for (tesk_server_socket *socket = world; socket; socket = socket->next)
    if (socket->flags & TESK_SOCKET_FLAG_LISTENING)
      return socket;
  return nullptr;
}
