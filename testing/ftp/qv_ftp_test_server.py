#!/usr/bin/env python3
"""A local FTP server for the warehouse tests, on 127.0.0.1 only (pyftpdlib, pyOpenSSL).

Usage: qv_ftp_test_server.py FOLDER

Makes an authority and certificates in FOLDER with OpenSSL, a home folder FOLDER/home for the
one login, starts its listeners on free ports and prints one JSON line with their ports, the
authority's file, the home folder and the login, then serves until killed.

  ftps      offers TLS (not required), with a certificate of the authority for 127.0.0.1
  plain     no TLS at all
  badcert   offers TLS with a self-signed certificate
  short     as ftps, but every file it receives loses its last byte
  fake234   no TLS, with a greeting whose middle line begins "234" as a TLS answer would
  stall     no TLS; an upload's data connection stops reading after its first bytes (the
            listener sleeps STALL_SECONDS)
"""

import json
import logging
import os
import subprocess
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.log import config_logging
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer

USER = "qvwarehouse"
PASSWORD = "Wh-secret-9137"
STALL_SECONDS = 40


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(folder):
    def path(name):
        return os.path.join(folder, name)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"),
            "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Warehouse test authority")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", path("server.key"), "-out",
            path("server.csr"), "-subj", "/CN=127.0.0.1")
    with open(path("server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey",
            path("ca.key"), "-CAcreateserial", "-out", path("server.pem"), "-days", "2",
            "-extfile", path("server.ext"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("self.key"),
            "-out", path("self.pem"), "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1")


class EarlyTlsDTPHandler(TLS_DTPHandler):
    """libcurl starts the data connection's handshake before it sends the transfer command; the
    library would take that early hello, and the idle secured channel after it, for a closed
    connection."""

    def readable(self):
        if self._ssl_accepting:
            return True
        if not self.receive and not self._initialized:
            return False
        return super().readable()


class StallDTPHandler(DTPHandler):
    """Reads an upload's first bytes, then nothing for a long while."""

    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received > 0 and not getattr(self, "_stalled", False):
            self._stalled = True
            time.sleep(STALL_SECONDS)

    handle_read_event = handle_read


def handler_class(base, certfile=None, keyfile=None, short=False, **extra):
    attrs = dict(extra)
    if certfile:
        attrs.update(certfile=certfile, keyfile=keyfile, tls_control_required=False,
                     tls_data_required=False, dtp_handler=EarlyTlsDTPHandler)
    if short:
        def on_file_received(self, file):
            with open(file, "r+b") as f:
                f.seek(0, os.SEEK_END)
                size = f.tell()
                f.truncate(max(0, size - 1))
        attrs["on_file_received"] = on_file_received
    return type("Handler", (base,), attrs)


def main():
    config_logging(level=logging.WARNING)
    folder = sys.argv[1]
    make_certificates(folder)
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user(USER, PASSWORD, home, perm="elradfmwMT")
    kinds = {
        "ftps": handler_class(TLS_FTPHandler, os.path.join(folder, "server.pem"),
                              os.path.join(folder, "server.key")),
        "plain": handler_class(FTPHandler),
        "badcert": handler_class(TLS_FTPHandler, os.path.join(folder, "self.pem"),
                                 os.path.join(folder, "self.key")),
        "short": handler_class(TLS_FTPHandler, os.path.join(folder, "server.pem"),
                               os.path.join(folder, "server.key"), short=True),
        # Longer than 75 characters, so the greeting is sent as lines of its own.
        "fake234": handler_class(FTPHandler, banner="Warehouse test server ready for you and "
                                 "your books\r\n234-AUTH TLS successful\r\n220-ready"),
        "stall": handler_class(FTPHandler, dtp_handler=StallDTPHandler),
    }
    ports = {}
    servers = []
    for name, handler in kinds.items():
        handler.authorizer = authorizer
        handler.passive_ports = None
        handler.permit_foreign_addresses = True
        server = FTPServer(("127.0.0.1", 0), handler, ioloop=IOLoop())
        ports[name] = server.socket.getsockname()[1]
        servers.append(server)
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"ports": ports, "ca": os.path.join(folder, "ca.pem"), "home": home,
                      "user": USER, "password": PASSWORD}), flush=True)
    servers[0].serve_forever()


if __name__ == "__main__":
    main()
