#!/usr/bin/env python3
"""Stand-in for the update service: serves the firmware information document and the files of
a folder over HTTP on a free loopback port, with failure modes for tests.

The document is ROOT/firmwareInfo, served at INFO_PATH; every "{base}" in it becomes the
server's own address. Any other path is a file under ROOT. The first line on standard output
is "port N". Each request is appended to the log file (when given) as "GET <path>" the moment
it arrives. The server stops after --lifetime seconds, or when standard input closes with
--watch-stdin.
"""

import argparse
import http.server
import os
import posixpath
import sys
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

INFO_PATH = "/3dapp/public/Dravonteck-Ulmasquire/firmwareInfo"
APP_INFO_PATH = "/3dapp/public/Dravonteck-Ulmasquire/appInfo"
STALL_LIMIT_S = 120
TRICKLE_PERIOD_S = 1.0
TRICKLE_EXTRA = 1 << 20


class Modes:
    """What the server does for each request path."""

    def __init__(self, args):
        self.stall = set(args.stall or [])
        self.stall_once = set(args.stall_once or [])
        self.trickle = set(args.trickle or [])
        self.lock = threading.Lock()
        self.silent = set(args.stall_silent or [])
        self.missing = set(args.missing or [])
        self.error = set(args.error or [])
        self.delay = {}
        for item in args.delay or []:
            path, _, ms = item.rpartition("=")
            self.delay[path] = int(ms) / 1000.0

    def stalls(self, path):
        """Whether this request for path stalls: always with --stall, the first with
        --stall-once."""
        if path in self.stall:
            return True
        with self.lock:
            if path in self.stall_once:
                self.stall_once.discard(path)
                return True
        return False


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "UpdateStandIn/1"

    def log_message(self, fmt, *args):  # the request log is the test's, not stderr noise
        pass

    def do_GET(self):
        server = self.server
        path = urllib.parse.urlsplit(self.path).path
        server.note("GET " + path)
        modes = server.modes
        if path in modes.delay:
            server.stopping.wait(modes.delay[path])
        if path in modes.silent:
            server.stopping.wait(STALL_LIMIT_S)
            self.close_connection = True
            return
        if path in modes.missing:
            return self.reply(404, b"not found\n")
        if path in modes.error:
            return self.reply(500, b"server error\n")
        body = self.body_for(path)
        if body is None:
            return self.reply(404, b"not found\n")
        if path in modes.trickle:
            return self.trickle(body)
        if modes.stalls(path):
            self.send_half(body, len(body))
            server.stopping.wait(STALL_LIMIT_S)
            self.close_connection = True
            return
        return self.reply(200, body)

    def send_half(self, body, length):
        """Sends the headers of a reply of length bytes, then the first half of body."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2])
        self.wfile.flush()

    def trickle(self, body):
        """Sends the headers, with a length far beyond the body, and half the body; then one
        byte a second until the server stops: the reply is never idle and never ends."""
        self.send_half(body, len(body) + TRICKLE_EXTRA)
        try:
            while not self.server.stopping.wait(TRICKLE_PERIOD_S):
                self.wfile.write(b" ")
                self.wfile.flush()
        except OSError:  # the client went away
            pass
        self.close_connection = True

    def body_for(self, path):
        root = self.server.root
        if path == INFO_PATH:
            name = "firmwareInfo"
        elif path == APP_INFO_PATH:
            name = "appInfo"
        else:
            name = posixpath.normpath(urllib.parse.unquote(path)).lstrip("/")
            if name.startswith("..") or name in ("", "."):
                return None
        full = os.path.join(root, name)
        if not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            data = f.read()
        if name in ("firmwareInfo", "appInfo"):
            data = data.replace(b"{base}", self.server.base.encode())
        return data

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, root, modes, log_path):
        super().__init__(("127.0.0.1", 0), Handler)
        self.root = root
        self.modes = modes
        self.log_path = log_path
        self.log_lock = threading.Lock()
        self.stopping = threading.Event()
        self.base = "http://127.0.0.1:%d" % self.server_address[1]

    def note(self, line):
        if not self.log_path:
            return
        with self.log_lock, open(self.log_path, "a") as f:
            f.write(line + "\n")

    def stop(self):
        self.stopping.set()
        self.shutdown()


def parse_args(argv):
    p = argparse.ArgumentParser(description=" ".join(__doc__.split("\n\n")[0].split()))
    p.add_argument("--root", help="folder with firmwareInfo and the files it names")
    p.add_argument("--log", help="file to append one line per request to")
    p.add_argument("--stall", action="append", metavar="PATH",
                   help="send the headers and half the body of PATH, then hang")
    p.add_argument("--stall-once", action="append", metavar="PATH",
                   help="stall like --stall on the first request for PATH only")
    p.add_argument("--trickle", action="append", metavar="PATH",
                   help="send the headers and half the body of PATH, then a byte a second")
    p.add_argument("--stall-silent", action="append", metavar="PATH",
                   help="accept a request for PATH and send nothing")
    p.add_argument("--missing", action="append", metavar="PATH", help="answer 404 for PATH")
    p.add_argument("--error", action="append", metavar="PATH", help="answer 500 for PATH")
    p.add_argument("--delay", action="append", metavar="PATH=MS",
                   help="answer PATH only after MS milliseconds")
    p.add_argument("--lifetime", type=float, default=600.0,
                   help="seconds after which the server stops by itself")
    p.add_argument("--watch-stdin", action="store_true",
                   help="stop when standard input closes (the starting process ended)")
    p.add_argument("--self-test", action="store_true", help="run the server's own tests")
    return p.parse_args(argv)


def start(args):
    server = Server(os.path.abspath(args.root), Modes(args), args.log)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return server, thread


def main(argv):
    args = parse_args(argv)
    if args.self_test:
        return run_self_test()
    if not args.root or not os.path.isdir(args.root):
        print("update_server: --root must name a folder: %r" % args.root, file=sys.stderr)
        return 2
    server, thread = start(args)
    print("port %d" % server.server_address[1], flush=True)
    if args.watch_stdin:
        watcher = threading.Thread(target=lambda: (sys.stdin.read(), server.stopping.set()),
                                   daemon=True)
        watcher.start()
    server.stopping.wait(args.lifetime)
    server.stop()
    thread.join(5)
    return 0


class SelfTest(unittest.TestCase):
    def setUp(self):
        import tempfile
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        with open(os.path.join(self.root, "firmwareInfo"), "w") as f:
            f.write("[general0]\nfirmwareUrl={base}/fw/a.bin\n")
        os.mkdir(os.path.join(self.root, "fw"))
        with open(os.path.join(self.root, "fw", "a.bin"), "wb") as f:
            f.write(b"0123456789")
        with open(os.path.join(self.root, "secret"), "wb") as f:
            f.write(b"no")
        self.log = os.path.join(self.root, "log")

    def tearDown(self):
        self.dir.cleanup()

    def serve(self, *extra):
        server, thread = start(parse_args(["--root", os.path.join(self.root, "fw"),
                                           "--log", self.log] + list(extra)))
        self.addCleanup(lambda: (server.stop(), thread.join(5)))
        return server

    def get(self, server, path, timeout=5):
        with urllib.request.urlopen(server.base + path, timeout=timeout) as r:
            return r.status, r.read()

    def test_serves_files_and_fills_the_base_into_the_document(self):
        import shutil
        shutil.copy(os.path.join(self.root, "firmwareInfo"), os.path.join(self.root, "fw"))
        server = self.serve()
        self.assertEqual(self.get(server, "/a.bin"), (200, b"0123456789"))
        status, body = self.get(server, INFO_PATH)
        self.assertEqual(body.decode(), "[general0]\nfirmwareUrl=%s/fw/a.bin\n" % server.base)
        with open(self.log) as f:
            self.assertEqual(f.read().split("\n")[:2], ["GET /a.bin", "GET " + INFO_PATH])

    def test_refuses_paths_outside_the_root(self):
        server = self.serve()
        for path in ["/../secret", "/%2e%2e/secret", "/nothing"]:
            with self.assertRaises(urllib.error.HTTPError) as caught:
                self.get(server, path)
            self.assertEqual(caught.exception.code, 404, path)

    def test_failure_modes(self):
        server = self.serve("--missing", "/a.bin", "--error", "/b", "--stall", "/c",
                            "--stall-silent", "/d")
        with open(os.path.join(self.root, "fw", "c"), "wb") as f:
            f.write(b"x" * 1000)
        for path, code in [("/a.bin", 404), ("/b", 500)]:
            with self.assertRaises(urllib.error.HTTPError) as caught:
                self.get(server, path)
            self.assertEqual(caught.exception.code, code, path)
        # A stall sends the headers and half the body, then nothing.
        with urllib.request.urlopen(server.base + "/c", timeout=0.5) as r:
            self.assertEqual(r.read(500), b"x" * 500)
            with self.assertRaises(OSError):
                r.read(1)
        with self.assertRaises(OSError):
            self.get(server, "/d", timeout=0.5)

    def test_trickle(self):
        server = self.serve("--trickle", "/a.bin")
        with urllib.request.urlopen(server.base + "/a.bin", timeout=60) as r:
            self.assertEqual(int(r.headers["Content-Length"]), 10 + TRICKLE_EXTRA)
            self.assertEqual(r.read(5), b"01234")
            self.assertEqual(r.read(2), b"  ")

    def test_stall_once(self):
        server = self.serve("--stall-once", "/a.bin")
        with urllib.request.urlopen(server.base + "/a.bin", timeout=0.5) as r:
            self.assertEqual(r.read(5), b"01234")
            with self.assertRaises(OSError):
                r.read(1)
        self.assertEqual(self.get(server, "/a.bin"), (200, b"0123456789"))

    def test_delay(self):
        server = self.serve("--delay", "/a.bin=300")
        begun = time.monotonic()
        self.assertEqual(self.get(server, "/a.bin")[1], b"0123456789")
        self.assertGreaterEqual(time.monotonic() - begun, 0.3)


def run_self_test():
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(SelfTest)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
