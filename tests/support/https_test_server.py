#!/usr/bin/env python3
"""A small update server for the tests, on loopback only.

Serves the folder --root over HTTPS with a certificate for 127.0.0.1 that it makes in --dir (cert.pem,
key.pem) with the openssl program, and the same folder over plain HTTP. Prints "https=<port> http=<port>"
once both listen, and appends "<scheme> <path>" for every request to --dir/requests.txt.

Some paths misbehave on purpose:
  /broken/<file>         sends the headers of <file> promising more bytes than it sends, then hangs up;
  /stall/<file>          sends the headers of <file> and then nothing for a minute;
  /redirect-http/<file>  redirects to <file> on the plain HTTP port;
  /unsized/<file>        sends <file> without a length, ending it by closing the connection;
  /trickle/<file>        sends the headers of <file> and then a byte a second;
  /status500/<file>      answers with the status 500;
  /slow-trickle/<file>   sends the headers of <file> and then a byte every 20 seconds;
  /rate/<n>/<file>       sends <file> at an even n bytes a second, paced by the clock.
"""

import argparse
import functools
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Handler(http.server.SimpleHTTPRequestHandler):
    scheme = "https"
    log_file = None
    http_port = 0
    lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def record(self):
        with self.lock, open(self.log_file, "a", encoding="utf-8") as f:
            f.write(f"{self.scheme} {self.path}\n")

    def do_GET(self):
        self.record()
        if self.path.startswith("/broken/"):
            path = self.translate_path(self.path[len("/broken"):])
            with open(path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body) + 1000))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if self.path.startswith("/stall/"):
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(60)
            return
        if self.path.startswith("/trickle/") or self.path.startswith("/slow-trickle/"):
            pause = 20 if self.path.startswith("/slow-trickle/") else 1
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            for _ in range(100):
                try:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                except OSError:
                    return
                time.sleep(pause)
            return
        if self.path.startswith("/rate/"):
            rate_text, _, rest = self.path[len("/rate/"):].partition("/")
            with open(self.translate_path("/" + rest), "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            rate = int(rate_text)
            start = time.monotonic()
            sent = 0
            while sent < len(body):
                # What is owed by now: a late wake-up sends the bytes it missed, so the rate never drops.
                owed = min(len(body), int((time.monotonic() - start) * rate))
                try:
                    if owed > sent:
                        self.wfile.write(body[sent:owed])
                        self.wfile.flush()
                        sent = owed
                except OSError:
                    return
                time.sleep(0.02)
            return
        if self.path.startswith("/status500/"):
            self.send_response(500)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/unsized/"):
            path = self.translate_path(self.path[len("/unsized"):])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            try:
                with open(path, "rb") as f:
                    while True:
                        chunk = f.read(1 << 20)
                        if not chunk:
                            break
                        self.wfile.write(chunk)
            except OSError:
                pass
            return
        if self.path.startswith("/redirect-http/"):
            self.send_response(302)
            self.send_header("Location", f"http://127.0.0.1:{self.http_port}/{self.path[len('/redirect-http/'):]}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()

    cert, key = make_certificate(args.dir)
    log_file = os.path.join(args.dir, "requests.txt")
    open(log_file, "w").close()

    def handler(scheme):
        cls = type(f"{scheme}Handler", (Handler,), {"scheme": scheme, "log_file": log_file})
        return functools.partial(cls, directory=args.root)

    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler("http"))
    Handler.http_port = plain.server_address[1]
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler("https"))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)

    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"https={secure.server_address[1]} http={plain.server_address[1]}", flush=True)
    # Ends when the test closes our input or kills us.
    sys.stdin.read()


if __name__ == "__main__":
    main()
