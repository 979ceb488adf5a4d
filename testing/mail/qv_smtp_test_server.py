#!/usr/bin/python3
"""Local SMTP servers for the mail tests, on 127.0.0.1 only (aiosmtpd).

Usage: qv_smtp_test_server.py WEB_TEST_SERVER_DIR FOLDER

Makes the web test server's certificates in FOLDER, starts the listeners below and prints one
JSON line with their ports, the authority's file and the spool folder, then serves until killed.

  plain      no TLS; AUTH offered in the clear
  starttls   STARTTLS required before anything else
  implicit   TLS from the first byte (smtps)
  expired    implicit TLS with a certificate that has run out
  wronghost  implicit TLS with a certificate for another host
  auth530    no TLS; MAIL needs AUTH first
  drop       greets, then closes the connection
  silent     accepts and never answers
  stall      no TLS, no AUTH; answers up to DATA, then stops reading for STALL_SECONDS

Logins: user "farmer" with "good" passes; "incorrect" gets a 535 saying the credentials were
incorrect; any other a plain 535. XOAUTH2 passes with the token "good-token". A recipient whose
local part is "reject550", "reject553" or "reject451" is refused with that code.

Every message is written to FOLDER/spool/N.json as Python's email package reads it; every AUTH
attempt is a line "listener mechanism user" in FOLDER/auth.log.
"""

import asyncio
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import sys
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

sys.path.insert(0, sys.argv[1])
from qv_web_test_server import make_certificates  # noqa: E402

FOLDER = sys.argv[2]
SPOOL = os.path.join(FOLDER, "spool")
LOCK = threading.Lock()
COUNTER = [0]
CONTROLLERS = []


def record_auth(listener, mechanism, user):
    with LOCK, open(os.path.join(FOLDER, "auth.log"), "a") as log:
        log.write("%s %s %s\n" % (listener, mechanism, user))


def authenticator_for(listener):
    def authenticate(server, session, envelope, mechanism, auth_data):
        user = auth_data.login.decode() if isinstance(auth_data, LoginPassword) else ""
        record_auth(listener, mechanism, user)
        if isinstance(auth_data, LoginPassword):
            if user == "farmer" and auth_data.password == b"good":
                return AuthResult(success=True)
            if user == "incorrect":
                return AuthResult(success=False, handled=False, message=(
                    "535 5.7.8 Username and Password not accepted: the credentials were "
                    "incorrect"))
        return AuthResult(success=False, handled=False,
                          message="535 5.7.8 Authentication credentials invalid")
    return authenticate


class Handler:
    def __init__(self, listener):
        self.listener = listener

    async def auth_XOAUTH2(self, server, args):
        if len(args) > 1:
            data = base64.b64decode(args[1]).decode()
        else:
            answer = await server.challenge_auth("")
            data = answer.decode() if isinstance(answer, bytes) else ""
        fields = dict(part.split("=", 1) for part in data.split("\x01") if "=" in part)
        user = fields.get("user", "")
        record_auth(self.listener, "XOAUTH2", user)
        if fields.get("auth", "") == "Bearer good-token":
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False,
                          message="535 5.7.8 Invalid token")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0].lower()
        for code, text in (("550", "5.1.1 No such user here"), ("553", "5.1.3 Bad address"),
                           ("451", "4.3.0 Mailbox busy, try again later")):
            if local == "reject" + code:
                return "%s %s" % (code, text)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        attachments = []
        for part in message.iter_attachments():
            attachments.append({"filename": part.get_filename(),
                                "data": base64.b64encode(part.get_content()
                                                         if isinstance(part.get_content(), bytes)
                                                         else part.get_content().encode())
                                .decode()})
        body = message.get_body(preferencelist=("plain", "html"))
        record = {
            "listener": self.listener,
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": [name for name in message.keys()],
            "subject": str(message["subject"]),
            "from": str(message["from"]),
            "to": str(message["to"]),
            "cc": str(message["cc"]) if message["cc"] is not None else None,
            "bcc": str(message["bcc"]) if message["bcc"] is not None else None,
            "body": body.get_content() if body is not None else None,
            "defects": [str(d) for d in message.defects],
            "attachments": attachments,
        }
        with LOCK:
            COUNTER[0] += 1
            name = os.path.join(SPOOL, "%06d.json" % COUNTER[0])
        with open(name + ".tmp", "w") as out:
            json.dump(record, out)
        os.replace(name + ".tmp", name)
        return "250 Message accepted"


def server_context(path, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(path(name + ".pem"), path(name + ".key"))
    return context


def start(listener, **kwargs):
    smtp_options = {k: kwargs.pop(k) for k in list(kwargs)
                    if k in ("tls_context", "require_starttls", "auth_required",
                             "auth_require_tls")}
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Controller(Handler(listener), hostname="127.0.0.1", port=port,
                            authenticator=authenticator_for(listener), server_hostname="localhost",
                            **kwargs, **smtp_options)
    controller.start()
    CONTROLLERS.append(controller)
    return port


def raw_listener(greet):
    sock = socket.socket()
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    if greet:
        def serve():
            while True:
                conn, _ = sock.accept()
                conn.sendall(b"220 localhost ESMTP\r\n")
                conn.recv(1024)
                conn.close()
        threading.Thread(target=serve, daemon=True).start()
    return sock


STALL_SECONDS = 60


def stall_listener():
    sock = socket.socket()
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)

    def talk(conn):
        with conn:
            conn.sendall(b"220 localhost ESMTP\r\n")
            pending = b""
            while True:
                data = conn.recv(4096)
                if not data:
                    return
                pending += data
                while b"\r\n" in pending:
                    line, pending = pending.split(b"\r\n", 1)
                    verb = line[:4].upper()
                    if verb == b"DATA":
                        conn.sendall(b"354 End data with <CR><LF>.<CR><LF>\r\n")
                        time.sleep(STALL_SECONDS)
                        return
                    if verb == b"QUIT":
                        conn.sendall(b"221 Bye\r\n")
                        return
                    conn.sendall(b"250 localhost\r\n" if verb in (b"EHLO", b"HELO")
                                 else b"250 OK\r\n")

    def serve():
        while True:
            conn, _ = sock.accept()
            threading.Thread(target=talk, args=(conn,), daemon=True).start()
    threading.Thread(target=serve, daemon=True).start()
    return sock


def main():
    os.makedirs(SPOOL, exist_ok=True)
    path = make_certificates(FOLDER)
    drop = raw_listener(True)
    silent = raw_listener(False)
    stall = stall_listener()
    ports = {
        "plain": start("plain", auth_require_tls=False),
        "starttls": start("starttls", tls_context=server_context(path, "server"),
                          require_starttls=True),
        "implicit": start("implicit", ssl_context=server_context(path, "server"),
                          auth_require_tls=False),
        "expired": start("expired", ssl_context=server_context(path, "expired"),
                         auth_require_tls=False),
        "wronghost": start("wronghost", ssl_context=server_context(path, "wronghost"),
                           auth_require_tls=False),
        "auth530": start("auth530", auth_required=True, auth_require_tls=False),
        "drop": drop.getsockname()[1],
        "silent": silent.getsockname()[1],
        "stall": stall.getsockname()[1],
        "ca": path("ca.pem"),
        "spool": SPOOL,
        "authlog": os.path.join(FOLDER, "auth.log"),
    }
    print(json.dumps(ports), flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
