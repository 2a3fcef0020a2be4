#!/bin/sh
# Makes a throwaway certificate authority and a server certificate for
# 127.0.0.1 and localhost, for running testworld by hand:
#
#   tools/testworld/make_cert.sh DIR
#   testworld --cert DIR/server.pem --key DIR/server.key
#
# and point the client's "tls_ca_file" setting at DIR/ca.pem. The keys stay
# in DIR (mode 0600); nothing made here belongs in the repository.
set -eu
dir=${1:?usage: make_cert.sh DIRECTORY}
mkdir -p "$dir"
cd "$dir"
umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
  -keyout ca.key -out ca.pem -days 30 -subj "/CN=Vandrel test world authority" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
  -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
printf 'basicConstraints=critical,CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
  -out server.pem -days 30 -extfile server.ext 2>/dev/null
rm -f server.csr server.ext ca.srl
echo "made $dir/ca.pem, $dir/server.pem and $dir/server.key"
