#!/usr/bin/python3
"""A small FTP server on 127.0.0.1 for the FTP client tests.

Prints "PORT <n>" once it listens, then every command it receives (the
password's argument left out), one per line. Serves one folder with the user
"box" and the password given. Faults by option: the data of a RETR cut after N
bytes of the file, REST answered 502, PASV answered without 227, replies sent
in pieces or as multi-line replies, RETR refused (425) unless the data
connection is already there, as servers do that open the file only then.
"""
import argparse
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--password", default="secret")
    ap.add_argument("--cut-after", type=int, default=-1)
    ap.add_argument("--rest-502", action="store_true")
    ap.add_argument("--pasv-not-227", action="store_true")
    ap.add_argument("--split", action="store_true")
    ap.add_argument("--multiline", action="store_true")
    ap.add_argument("--strict-data", action="store_true")
    opts = ap.parse_args()

    class CutFile:
        """The file as far as --cut-after, then its end."""

        def __init__(self, f):
            self._f = f

        def read(self, n=-1):
            left = opts.cut_after - self._f.tell()
            if left <= 0:
                return b""
            return self._f.read(left if n < 0 else min(n, left))

        def __getattr__(self, name):
            return getattr(self._f, name)

    class Handler(FTPHandler):
        use_sendfile = False
        auth_failed_timeout = 0

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS" if cmd == "PASS" else line
            print(shown, flush=True)
            if cmd == "REST" and opts.rest_502:
                self.respond("502 Command not implemented.")
                return
            if cmd == "PASV" and opts.pasv_not_227:
                # Numbers that would make a port, under the wrong code.
                self.respond("200 Passive (127,0,0,1,4,1).")
                return
            super().pre_process_command(line, cmd, arg)

        def ftp_RETR(self, file):
            if opts.strict_data:
                # A client that connected before RETR is in the accept queue.
                if self.data_channel is None and self._dtp_acceptor is not None:
                    self._dtp_acceptor.handle_accept()
                if self.data_channel is None:
                    self.respond("425 Can't open data connection.")
                    return
            if opts.cut_after < 0:
                return super().ftp_RETR(file)
            fs_open = self.fs.open
            self.fs.open = lambda *a, **k: CutFile(fs_open(*a, **k))
            try:
                return super().ftp_RETR(file)
            finally:
                self.fs.open = fs_open

        def respond(self, resp, logfun=None):
            if opts.multiline:
                code = resp[:3]
                # A continuation line that looks like the end of another reply.
                resp = "%s-First line of a long answer\r\n123 not the end\r\n %s" % (
                    code, resp[4:]) + "\r\n" + resp
            if not opts.split:
                return super().respond(resp)
            self._last_response = resp
            data = (resp + "\r\n").encode("utf8")
            self.socket.setblocking(True)
            try:
                for i in range(0, len(data), 3):
                    self.socket.sendall(data[i:i + 3])
                    time.sleep(0.002)
            finally:
                self.socket.setblocking(False)

    auth = DummyAuthorizer()
    auth.add_user("box", opts.password, opts.root, perm="elradfmw")
    Handler.authorizer = auth
    Handler.banner = "box test server ready"
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.CRITICAL)
    sys.exit(main())
