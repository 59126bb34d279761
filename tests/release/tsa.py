#!/usr/bin/env python3
"""A time-stamp authority for tests (RFC 3161 over HTTP, answered by `openssl ts -reply`).

    tsa.py FOLDER PORT-FILE

FOLDER holds tsa.key, tsa.pem (a certificate for time stamping) and tsa.cnf; the server listens
on a free port of 127.0.0.1, writes that port and a newline to PORT-FILE (a pipe: the test reads
it once the server listens), and counts the stamps it gives in FOLDER/stamps.
"""
import http.server
import os
import subprocess
import sys
import tempfile

folder, port_file = sys.argv[1], sys.argv[2]


class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory() as scratch:
            asked = os.path.join(scratch, "query")
            answer = os.path.join(scratch, "reply")
            with open(asked, "wb") as f:
                f.write(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", asked,
                 "-inkey", "tsa.key", "-signer", "tsa.pem", "-out", answer],
                cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if made.returncode != 0:
                self.send_error(400, "no time stamp for that query")
                return
            with open(answer, "rb") as f:
                reply = f.read()
        with open(os.path.join(folder, "stamps"), "a") as f:
            f.write("stamp\n")
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
with open(port_file, "w") as f:
    f.write(f"{server.server_port}\n")
server.serve_forever()
