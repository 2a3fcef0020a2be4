// The server side of packet connections: a listening socket of the world
// that accepts connections without blocking, makes a server-side remote
// connection for each and starts its login handshake, which checks the user
// against the incoming remote-server entries.
#pragma once

#include "socket_world.h"

class tesk_server_socket_remote_connection;

class tesk_server_socket_listener : public tesk_server_socket {
 public:
  char *connection_name = nullptr; // name given to every accepted connection

  explicit tesk_server_socket_listener(const char *name);
  ~tesk_server_socket_listener() override;

  const char *get_name() override;
  const char *get_type_name() override;
  // Accepts every pending connection.
  void read_fd() override;
  // Makes the connection object for an accepted descriptor; subclasses may
  // supply their own kind.
  virtual tesk_server_socket_remote_connection *create_connection();

  // Binds to the IPv4 address (a dotted quad) and port (0: any free port) and
  // listens; 1 or 0 (logged). Add the socket to the world afterwards.
  int start_listening(const char *address_text, int port_number);
  // The port actually bound, or 0.
  int get_bound_port();

 private:
  void accept_one(tesk_network_socket &accepted, const struct sockaddr_in &from);
};
