// A kept home for the test world's throwaway TLS material, so that a client
// that trusts its authority keeps trusting it across restarts: the directory
// holds ca.pem, server.pem and server.key (the authority's own key is never
// kept). They are reused while they belong together and stay valid for at
// least another day; otherwise new ones replace them.
#pragma once

#include <string>

// Paths of the server certificate and key to use from dir, made or renewed
// as needed; false (and why in *problem) when nothing usable could be made.
// *made tells whether new material was written.
bool tls_store_prepare(const std::string &dir, std::string *certificate, std::string *key, bool *made,
                       std::string *problem);
