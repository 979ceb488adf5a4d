#!/usr/bin/env python3
"""Stands in for the maker's web API and identity server in the tests, on 127.0.0.1 only.

Usage: qv_web_test_server.py FOLDER

Makes its certificates in FOLDER with OpenSSL (an authority, a server certificate it signed, an
expired one, one for another host, a self-signed one), starts its listeners on free ports and
prints one JSON line with their ports and the authority's file, then serves until killed.

  /echo...                  answers JSON: method, path, headers, body
  /status/N                 answers status N with the body "status N"
  /redirect?to=URL[&code=N] redirects to URL (302 unless N)
  /big/N                    answers N bytes, its length announced
  /bigunsized/N             answers N bytes without a length, the connection's end ending them
  /.well-known/openid-configuration, /token   the identity server
  /control                  POST JSON: "token_exp" (seconds ahead; null: no "exp"),
                            "token_status", "token_body", "discovery_status", "answers";
                            clears the log
  /log                      answers the requests recorded so far, as a JSON list, each with
                            its decoded query ("query": name to list of values)

The online-account sign-in's identity service:
  .../v2.0/.well-known/openid-configuration   its configuration: this listener's "/v2.0/" as the
                            issuer, "/authorize" on "signin_authorize_base" (default this
                            listener) and "/discovery/v2.0/keys"
  /discovery/v2.0/keys      the "jwks" of the control (default no keys)
  /authorize                by "signin_authorize": "token" redirects to the request's
                            redirect_uri with the control's "id_token" in the fragment, "reset"
                            with the password-reset answer, "page" shows a page that stays
"signin_authorize", "id_token", "jwks" and "signin_authorize_base" go back to their defaults on
every control.

"answers" stands in for the web API's resources: a list of {"method", "path", "status", "body"}
(the path percent-decoded, without its query); a request that matches one gets that answer.
"""

import base64
import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

LOCK = threading.Lock()
STATE = {"token_exp": 3600, "token_status": 200, "token_body": None, "discovery_status": 200,
         "answers": []}
LOG = []
SIGNIN_DEFAULTS = {"signin_authorize": "token", "id_token": "", "jwks": {"keys": []},
                   "signin_authorize_base": None}
STATE.update(SIGNIN_DEFAULTS)


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def make_token(claims):
    header = b64url(json.dumps({"alg": "RS256", "typ": "JWT"}).encode())
    payload = b64url(json.dumps(claims).encode())
    return header + "." + payload + "." + b64url(b"not-a-signature")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def base(self):
        scheme = "https" if isinstance(self.connection, ssl.SSLSocket) else "http"
        return "%s://127.0.0.1:%d" % (scheme, self.server.server_address[1])

    def answer(self, status, body, content_type="application/json", headers=()):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        record = {"method": self.command, "path": self.path,
                  "headers": {k: v for k, v in self.headers.items()},
                  "body": body.decode("utf-8", "replace"),
                  "query": urllib.parse.parse_qs(url.query, keep_blank_values=True)}
        if url.path not in ("/control", "/log"):
            with LOCK:
                LOG.append(record)
                answers = list(STATE["answers"])
            decoded = urllib.parse.unquote(url.path)
            for answer in answers:
                if answer["method"] == self.command and answer["path"] == decoded:
                    return self.answer(answer["status"], answer["body"])
        if url.path.startswith("/echo"):
            return self.answer(200, json.dumps(record), headers=[("X-Note", "a, b")])
        if url.path.startswith("/status/"):
            code = int(url.path.split("/")[2])
            return self.answer(code, "status %d" % code, "text/plain")
        if url.path.startswith("/big/") or url.path.startswith("/bigunsized/"):
            size = int(url.path.split("/")[2])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if url.path.startswith("/big/"):
                self.send_header("Content-Length", str(size))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            chunk = b"z" * 65536
            try:
                while size > 0:
                    self.wfile.write(chunk[:size])
                    size -= len(chunk)
            except OSError:
                self.close_connection = True
            return None
        if url.path == "/redirect":
            code = int(query.get("code", ["302"])[0])
            return self.answer(code, "", "text/plain", [("Location", query["to"][0])])
        if url.path == "/control":
            with LOCK:
                STATE["answers"] = []
                STATE.update(SIGNIN_DEFAULTS)
                STATE.update(json.loads(body or b"{}"))
                LOG.clear()
            return self.answer(200, "{}")
        if url.path == "/log":
            with LOCK:
                return self.answer(200, json.dumps(LOG))
        if url.path == "/.well-known/openid-configuration":
            with LOCK:
                status = STATE["discovery_status"]
            if status != 200:
                return self.answer(status, "discovery down", "text/plain")
            return self.answer(200, json.dumps({
                "issuer": self.base(), "authorization_endpoint": self.base() + "/authorize",
                "token_endpoint": self.base() + "/token"}))
        if url.path.endswith("/v2.0/.well-known/openid-configuration"):
            with LOCK:
                authorize_base = STATE["signin_authorize_base"] or self.base()
            return self.answer(200, json.dumps({
                "issuer": self.base() + "/v2.0/",
                "authorization_endpoint": authorize_base + "/authorize",
                "jwks_uri": self.base() + "/discovery/v2.0/keys"}))
        if url.path == "/discovery/v2.0/keys":
            with LOCK:
                return self.answer(200, json.dumps(STATE["jwks"]))
        if url.path == "/authorize":
            with LOCK:
                kind, token = STATE["signin_authorize"], STATE["id_token"]
            redirect = query.get("redirect_uri", [""])[0]
            if kind == "page":
                return self.answer(200, "<html><body>Sign in</body></html>", "text/html")
            if kind == "reset":
                fragment = ("error=access_denied&error_description=AADB2C90118%3a+The+user+has+"
                            "forgotten+their+password.")
            else:
                fragment = "id_token=" + token
            return self.answer(302, "", "text/plain", [("Location", redirect + "#" + fragment)])
        if url.path == "/token":
            with LOCK:
                state = dict(STATE)
            if state["token_body"] is not None:
                return self.answer(state["token_status"], state["token_body"])
            form = urllib.parse.parse_qs(body.decode())
            claims = {"sub": form.get("username", [""])[0]}
            if state["token_exp"] is not None:
                claims["exp"] = int(time.time()) + int(state["token_exp"])
            return self.answer(state["token_status"], json.dumps(
                {"access_token": make_token(claims), "token_type": "Bearer"}))
        return self.answer(404, "not found", "text/plain")

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(folder):
    def path(name):
        return os.path.join(folder, name)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"),
            "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Quorvel Test Authority")

    def signed(name, san, days):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", path(name + ".key"),
                "-out", path(name + ".csr"), "-subj", "/CN=" + name)
        with open(path(name + ".ext"), "w") as ext:
            ext.write("subjectAltName=" + san + "\n")
        # A negative number of days gives a certificate that has run out already.
        openssl("x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"), "-CAkey",
                path("ca.key"), "-CAcreateserial", "-days", str(days), "-extfile",
                path(name + ".ext"), "-out", path(name + ".pem"))

    signed("server", "IP:127.0.0.1,DNS:localhost", 2)
    signed("expired", "IP:127.0.0.1,DNS:localhost", -1)
    signed("wronghost", "DNS:wrong.example", 2)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("selfsigned.key"),
            "-out", path("selfsigned.pem"), "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1")
    return path


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def https_server(path, name, client_ca=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(path(name + ".pem"), path(name + ".key"))
    if client_ca:
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(client_ca)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return serve(server)


def main():
    folder = sys.argv[1]
    path = make_certificates(folder)
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    # Connections wait in the backlog and are never answered.
    silent.listen(16)
    ports = {
        "http": serve(http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)),
        "https": https_server(path, "server"),
        "expired": https_server(path, "expired"),
        "wronghost": https_server(path, "wronghost"),
        "selfsigned": https_server(path, "selfsigned"),
        "clientcert": https_server(path, "server", client_ca=path("ca.pem")),
        "silent": silent.getsockname()[1],
        "ca": path("ca.pem"),
    }
    print(json.dumps(ports), flush=True)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
