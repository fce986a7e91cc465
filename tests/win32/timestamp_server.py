#!/usr/bin/python3
"""A time-stamp server (RFC 3161 over HTTP) on this machine's loopback, for the signing check:
each request posted to it is answered by `openssl ts -reply` with the given configuration.

    timestamp_server.py OPENSSL_CONFIG

Prints the port it listens on once it listens, and serves until its standard input ends."""

import http.server
import subprocess
import sys
import tempfile
import threading
from pathlib import Path


def make_handler(config):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            with tempfile.TemporaryDirectory() as scratch:
                query_file, reply_file = Path(scratch) / "query", Path(scratch) / "reply"
                query_file.write_bytes(query)
                made = subprocess.run(
                    ["openssl", "ts", "-reply", "-config", config, "-queryfile", str(query_file),
                     "-out", str(reply_file)],
                    capture_output=True,
                )
                if made.returncode != 0:
                    self.send_error(500, made.stderr.decode(errors="replace")[-200:])
                    return
                reply = reply_file.read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *args):
            pass

    return Handler


def main():
    server = http.server.HTTPServer(("127.0.0.1", 0), make_handler(sys.argv[1]))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
