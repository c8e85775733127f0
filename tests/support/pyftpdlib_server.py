"""An FTP server for the tests and the demo: one user whose home is ROOT, with every permission.

Listens on a free port of 127.0.0.1 (or of HOST, such as ::1, where passive data connections
are then taken on ::1 as well) and prints that port as the first line on stdout, so the caller
needs no port of its own choosing. The password is the first line on stdin (so that it is not
shown in the process list). Active mode (PORT, EPRT) is allowed to the client's own address and
to unprivileged ports, pyftpdlib's defaults.

With --certificate and --key (PEM files) the server requires explicit TLS: AUTH TLS before
USER and PASS, and PROT P before each data connection, which is then in TLS too. With
--implicit as well it speaks TLS from the first byte of each control connection (implicit FTPS,
as servers on port 990 do): the greeting comes once the handshake is done; PBSZ and PROT P are
still required before a transfer.

    python3 pyftpdlib_server.py --root ROOT --user USER [--host HOST] \
        [--certificate PEM --key PEM [--implicit]] < password
"""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

ALL_PERMISSIONS = "elradfmwMT"


def implicit_tls_handler(explicit):
    """The TLS handler that starts the handshake as soon as a client connects and greets only
    once it is done."""

    class ImplicitTlsHandler(explicit):
        def handle(self):
            self.secure_connection(self.ssl_context)

        def handle_ssl_established(self):
            explicit.handle(self)

    return ImplicitTlsHandler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--certificate")
    parser.add_argument("--key")
    parser.add_argument("--implicit", action="store_true")
    args = parser.parse_args()
    password = sys.stdin.readline().rstrip("\n")

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, password, args.root, perm=ALL_PERMISSIONS)
    handler = FTPHandler
    if args.certificate:
        from pyftpdlib.handlers import TLS_FTPHandler     # needs python3-openssl
        handler = TLS_FTPHandler
        handler.certfile = args.certificate
        handler.keyfile = args.key
        handler.tls_control_required = True
        handler.tls_data_required = True
        if args.implicit:
            handler = implicit_tls_handler(handler)
    handler.authorizer = authorizer

    config_logging(level=logging.WARNING)
    server = FTPServer((args.host, 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
