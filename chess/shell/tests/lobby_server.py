#!/usr/bin/env python3
"""A lobby of open games for the two-instance test: the four scripts over HTTP on
127.0.0.1, the games kept in memory. Writes its port to <port file> and every request's
path, one a line, to <log file>.

    lobby_server.py <port file> <log file>
"""
import datetime
import os
import http.server
import itertools
import sys
import urllib.parse

games = {}  # identifier -> (nick, address, created)
identifiers = itertools.count(1)


class Lobby(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        script = url.path.lstrip("/")
        if script == "queryusr.php":
            body = "".join(f"{nick}|{address}|{created}#" for nick, address, created in games.values())
        elif script == "addusr.php":
            uid = str(next(identifiers))
            nick = query.get("nick", [""])[0]
            created = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
            games[uid] = (nick, self.client_address[0], created)
            body = f"Welcome {nick}|{uid}"
        elif script == "delusr.php":
            games.pop(query.get("UID", [""])[0], None)
            body = ""
        elif script == "logerr.php":
            body = ""
        else:
            self.send_error(404)
            return
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Lobby)
with open(sys.argv[1] + ".tmp", "w") as port:
    port.write(str(server.server_address[1]))
os.replace(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
