"""An FTP server whose answers a test scripts, to play what real servers do on their unhappy paths.

Listens on a free port of 127.0.0.1 and prints that port as the first line on stdout. The
script (JSON) says what differs from a plain, friendly server; tests/support/ScriptedFtpServer.h
describes its format. What the server receives goes into RECORD, written as it arrives:

    commands     every command line, in order, each followed by LF (its own CR LF removed)
    connections  one line "address port" per control connection accepted
    dataConnections  one line "address port" (the client's end) per data connection opened
    uploads/     per STOR argument (file name: the argument's bytes in hex), the last upload
    dataTls      one line per data connection in TLS, once its handshake is done: "resumed"
                 when its session resumed one of the server's sessions, else "new"
    serverNames  one line per TLS handshake, of control and data connections alike: the server
                 name the client asked for (SNI), or "-" when it named none

    python3 scripted_ftp_server.py SCRIPT RECORD
"""
import base64
import json
import os
import posixpath
import re
import select
import socket
import ssl
import sys
import threading
import time
import warnings

MAX_LINE = 1 << 20              # a longer command line is recorded and taken in pieces of this size
DATA_TIMEOUT_SECONDS = 10       # to open a data connection
CHUNK = 65536

DEFAULT_GREETING = "220 Scripted server ready\r\n"
DEFAULT_LISTING = (
    "drwxr-xr-x   2 owner    group        4096 Jan 10 12:00 Folder\r\n"
    "-rw-r--r--   1 owner    group        1234 Jan 10 12:00 first.txt\r\n"
    "-rw-r--r--   1 owner    group      123456 Feb  3  2023 second.bin\r\n"
)
CANNOT_OPEN_DATA = b"425 Cannot open data connection.\r\n"

# Verbs whose default answer is one fixed reply.
FIXED_REPLIES = {
    b"USER": b"331 Password required.\r\n",
    b"PASS": b"230 Logged in.\r\n",
    b"SYST": b"215 UNIX Type: L8\r\n",
    b"TYPE": b"200 Type set.\r\n",
    b"DELE": b"250 Deleted.\r\n",
    b"RNFR": b"350 Ready for RNTO.\r\n",
    b"RNTO": b"250 Renamed.\r\n",
}
NOT_IMPLEMENTED = b"502 Command not implemented.\r\n"


def transfer_steps(preliminary, data_step, final):
    return [{"send": preliminary}, {"connect": True}, data_step, {"closeData": True}, {"send": final}]


# Verbs whose default answer is a transfer on the data connection.
DEFAULT_TRANSFERS = {
    b"LIST": transfer_steps("150 Here comes the listing.\r\n", {"sendData": "file"}, "226 Listing sent.\r\n"),
    b"RETR": transfer_steps("150 Opening BINARY mode data connection.\r\n", {"sendData": "file"},
                            "226 Transfer complete.\r\n"),
    b"STOR": transfer_steps("150 Ok to send data.\r\n", {"readData": True}, "226 Transfer complete.\r\n"),
}

# Each step has one action; some actions take a modifier beside it.
ACTIONS = {
    "send": set(), "sendBase64": set(), "sendRepeated": {"times"}, "sleep": set(), "connect": {"from"},
    "sendData": {"limit"}, "sendDataForever": set(), "readData": set(), "closeData": set(),
    "closeDataWithoutTlsClose": set(), "closeControl": set(), "silent": set(),
}


def pattern_bytes(size):
    """Byte i is (i * 7 + 3) & 255; ScriptedFtpServer::patternBytes() makes the same."""
    period = bytes((i * 7 + 3) & 255 for i in range(256))
    return (period * (size // 256 + 1))[:size]


def content(value):
    """The bytes a script gives as "text", {"text": ...}, {"base64": ...} or {"size": N}."""
    if isinstance(value, str):
        return value.encode()
    if "text" in value:
        return value["text"].encode()
    if "base64" in value:
        return base64.b64decode(value["base64"])
    return pattern_bytes(value["size"])


def check_steps(steps, where):
    for step in steps:
        actions = [key for key in step if key in ACTIONS]
        if len(actions) != 1 or set(step) - {actions[0]} - ACTIONS[actions[0]]:
            raise ValueError(f"{where}: a step has one action of {sorted(ACTIONS)}: {step}")


def check_script(script):
    tls = script.get("tls")
    if tls is not None and not (isinstance(tls, dict) and "certificate" in tls and "key" in tls):
        raise ValueError(f"\"tls\" names a \"certificate\" and a \"key\": {tls}")
    greeting = script.get("greeting", DEFAULT_GREETING)
    if isinstance(greeting, list):
        check_steps(greeting, "greeting")
    for rule in script.get("rules", []):
        if "command" not in rule or not isinstance(rule.get("steps"), list):
            raise ValueError(f"a rule has a \"command\" and \"steps\": {rule}")
        check_steps(rule["steps"], rule["command"])


class Server:
    """What the sessions share: the script, the record, and how often each verb came."""

    def __init__(self, script, record):
        self.script = script
        self.record = record
        self.files = {name.encode(): content(value) for name, value in script.get("files", {}).items()}
        self.listing = content(script.get("listing", DEFAULT_LISTING))
        self.lock = threading.Lock()
        self.occurrences = {}
        os.makedirs(os.path.join(record, "uploads"), exist_ok=True)

    def append(self, name, line):
        with self.lock, open(os.path.join(self.record, name), "ab", buffering=0) as file:
            file.write(line + b"\n")

    def store_upload(self, name, data):
        path = os.path.join(self.record, "uploads", name.hex())
        with open(path + ".part", "wb") as file:
            file.write(data)
        os.replace(path + ".part", path)

    def rule_for(self, verb):
        """The steps of the first rule matching this occurrence of `verb`, or None."""
        with self.lock:
            for counted in (verb, b"*"):
                self.occurrences[counted] = self.occurrences.get(counted, 0) + 1
            for rule in self.script.get("rules", []):
                command = rule["command"].encode()
                if command in (verb, b"*") and rule.get("nth", self.occurrences[command]) == self.occurrences[command]:
                    return rule["steps"]
        return None


class Session:
    """One control connection: reads command lines, answers them by rule or by default."""

    def __init__(self, server, control):
        self.server = server
        self.control = control
        self.reader = control.makefile("rb")
        self.split = server.script.get("split", 0)
        self.split_delay = server.script.get("splitDelayMs", 0) / 1000
        self.reply_delay = server.script.get("replyDelayMs", 0) / 1000
        self.silent = False
        self.closed = False
        self.folder = b"/"
        self.active_target = None       # (address, port) of the last PORT or EPRT
        self.passive_listener = None    # the listener of the last PASV or EPSV
        self.data = None
        self.tls = None                 # the TLS context of the control connection once AUTH TLS took
        self.protected = False          # PROT P: data connections in TLS
        self.restart = 0                # the offset of the last REST, for the next RETR
        control.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def run(self):
        try:
            greeting = self.server.script.get("greeting", DEFAULT_GREETING)
            self.run_steps(greeting if isinstance(greeting, list) else [{"send": greeting}], b"", b"")
            while not self.closed:
                line = self.reader.readline(MAX_LINE)
                if not line.endswith(b"\n") and len(line) < MAX_LINE:
                    break       # the client has gone (a piece without LF is no command)
                line = line[:-1] if line.endswith(b"\n") else line
                line = line[:-1] if line.endswith(b"\r") else line
                self.server.append("commands", line)
                verb, _, argument = line.partition(b" ")
                self.answer(verb.upper(), argument)
        except OSError:
            pass
        finally:
            self.close_data()
            self.close_control()

    def answer(self, verb, argument):
        if verb in (b"PORT", b"EPRT"):
            self.remember_active_target(verb, argument)
        steps = self.server.rule_for(verb)
        if steps is not None:
            self.run_steps(steps, verb, argument)
        elif verb in FIXED_REPLIES:
            self.reply(FIXED_REPLIES[verb])
        elif verb in DEFAULT_TRANSFERS:
            if verb == b"RETR" and argument not in self.server.files:
                self.reply(b"550 No such file.\r\n")
            else:
                self.run_steps(DEFAULT_TRANSFERS[verb], verb, argument)
        elif verb == b"REST":
            ok = argument.isdigit()
            self.restart = int(argument) if ok else 0
            self.reply(f"350 Restarting at {self.restart}.\r\n".encode() if ok else b"501 Syntax error.\r\n")
        elif verb in (b"PORT", b"EPRT"):
            ok = self.active_target is not None
            self.reply(f"200 {verb.decode()} command successful.\r\n".encode() if ok else b"501 Syntax error.\r\n")
        elif verb in (b"PASV", b"EPSV"):
            self.listen_passive(verb)
        elif verb == b"CWD":
            self.folder = argument if argument.startswith(b"/") else posixpath.normpath(
                posixpath.join(self.folder, argument))
            self.reply(b"250 Folder changed.\r\n")
        elif verb == b"PWD":
            self.reply(b'257 "' + self.folder.replace(b'"', b'""') + b'" is the current directory.\r\n')
        elif verb == b"QUIT":
            self.reply(b"221 Goodbye.\r\n")
            self.close_control()
        elif verb in (b"AUTH", b"PBSZ", b"PROT") and "tls" in self.server.script:
            self.answer_security(verb, argument.upper())
        else:
            self.reply(NOT_IMPLEMENTED)
        if verb != b"REST":
            self.restart = 0        # a restart holds for the command right behind it only

    def answer_security(self, verb, argument):
        if verb == b"AUTH":
            if self.tls:
                self.reply(b"503 Already using TLS.\r\n")
            elif argument not in (b"TLS", b"TLS-C", b"SSL"):
                self.reply(b"504 Unknown security mechanism.\r\n")
            else:
                self.reply(b"234 Proceed with negotiation.\r\n")
                self.start_tls()
        elif not self.tls:
            self.reply(b"503 Security data exchange not complete.\r\n")
        elif verb == b"PBSZ":
            self.reply(b"200 PBSZ=0\r\n")
        elif argument in (b"P", b"C"):
            self.protected = argument == b"P"
            self.reply(b"200 Protection level set.\r\n")
        else:
            self.reply(b"504 Protection level not supported.\r\n")

    def start_tls(self):
        """Takes the TLS handshake on the control connection. The certificate files are read
        now, so that a test may replace them between connections; the data connections of
        this session share the context and so its session cache and ticket keys, which lets
        them resume the control connection's session."""
        tls = self.server.script["tls"]
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls["certificate"], tls["key"])
        if "maxVersion" in tls:
            # Old versions need the weakest security level of the system's OpenSSL; Python
            # warns that they are old, which is what the test wants.
            context.set_ciphers("DEFAULT:@SECLEVEL=0")
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", DeprecationWarning)
                context.minimum_version = ssl.TLSVersion.MINIMUM_SUPPORTED
                context.maximum_version = ssl.TLSVersion[tls["maxVersion"]]
        context.sni_callback = lambda _socket, name, _context: self.server.append(
            "serverNames", name.encode() if name else b"-")
        self.reader.close()
        self.control = context.wrap_socket(self.control, server_side=True)
        self.reader = self.control.makefile("rb")
        self.tls = context

    def remember_active_target(self, verb, argument):
        self.active_target = None
        if verb == b"PORT":
            numbers = argument.split(b",")
            if len(numbers) == 6 and all(number.strip().isdigit() for number in numbers):
                values = [int(number) for number in numbers]
                self.active_target = (".".join(map(str, values[:4])), values[4] * 256 + values[5])
        else:
            match = re.fullmatch(rb"(.)[12]\1(.+?)\1(\d+)\1", argument)
            if match:
                self.active_target = (match.group(2).decode(), int(match.group(3)))
        if self.active_target:
            self.close_passive_listener()

    def listen_passive(self, verb):
        self.close_passive_listener()
        self.active_target = None
        host = self.server.script.get("host", "127.0.0.1")
        self.passive_listener = socket.create_server((host, 0), family=address_family(host))
        port = self.passive_listener.getsockname()[1]
        if verb == b"PASV":
            named = self.server.script.get("passiveAddress", "127,0,0,1")
            self.reply(f"227 Entering Passive Mode ({named},{port // 256},{port % 256}).\r\n".encode())
        else:
            self.reply(f"229 Entering Extended Passive Mode (|||{port}|).\r\n".encode())

    def run_steps(self, steps, verb, argument):
        for step in steps:
            if self.closed:
                return
            if "send" in step:
                self.reply(step["send"].encode())
            elif "sendBase64" in step:
                self.reply(base64.b64decode(step["sendBase64"]))
            elif "sendRepeated" in step:
                times, sent = step.get("times", 1), 0
                while (times < 0 or sent < times) and not (self.silent or self.closed):
                    self.reply(step["sendRepeated"].encode())
                    sent += 1
            elif "sleep" in step:
                time.sleep(step["sleep"] / 1000)
            elif "connect" in step:
                if not self.open_data(step.get("from")):
                    self.reply(CANNOT_OPEN_DATA)
                    return
            elif "sendData" in step:
                if verb in (b"LIST", b"MLSD"):
                    data = self.server.listing
                else:
                    data = self.server.files.get(argument, b"")[self.restart:]
                self.send_data(data[:step.get("limit", len(data))])
            elif "sendDataForever" in step:
                self.send_data_forever()
            elif "readData" in step:
                self.read_data(argument, None if step["readData"] is True else step["readData"])
            elif "closeData" in step:
                self.close_data()
            elif "closeDataWithoutTlsClose" in step:
                self.close_data(tls_close=False)
            elif "closeControl" in step:
                self.close_control()
            elif "silent" in step:
                self.silent = True

    def reply(self, data):
        """Sends on the control connection (in pieces when the script splits replies)."""
        if self.silent or self.closed:
            return
        if self.reply_delay:
            time.sleep(self.reply_delay)
        size = self.split or len(data) or 1
        for start in range(0, len(data), size):
            self.control.sendall(data[start:start + size])
            if self.split_delay and start + size < len(data):
                time.sleep(self.split_delay)

    def open_data(self, source):
        self.close_data()
        try:
            if self.active_target:
                self.data = socket.create_connection(self.active_target, DATA_TIMEOUT_SECONDS,
                                                     (source, 0) if source else None)
            elif self.passive_listener:
                self.passive_listener.settimeout(DATA_TIMEOUT_SECONDS)
                self.data, _ = self.passive_listener.accept()
                self.close_passive_listener()
            else:
                raise OSError("no PORT, EPRT, PASV or EPSV came first")
            if self.protected:
                self.data.settimeout(DATA_TIMEOUT_SECONDS)
                self.data = self.tls.wrap_socket(self.data, server_side=True)
                self.server.append("dataTls", b"resumed" if self.data.session_reused else b"new")
            self.data.settimeout(None)
            address, port = self.data.getpeername()[:2]
            self.server.append("dataConnections", f"{address} {port}".encode())
        except OSError as error:
            print(f"data connection: {error}", file=sys.stderr, flush=True)
            if self.data:
                self.data.close()
            self.data = None
        return self.data is not None

    def send_data(self, data):
        try:
            if self.data:
                self.data.sendall(data)
        except OSError:
            pass    # the client closed the data connection first

    def send_data_forever(self):
        number = 0
        try:
            while self.data:
                number += 1
                self.data.sendall(f"-rw-r--r--   1 owner    group   {number:9d} Jan 10 12:00 file{number}.txt\r\n"
                                  .encode())
        except OSError:
            pass

    def read_data(self, name, limit):
        received = bytearray()
        try:
            while self.data and (limit is None or len(received) < limit):
                chunk = self.data.recv(CHUNK if limit is None else min(CHUNK, limit - len(received)))
                if not chunk:
                    break
                received += chunk
        except OSError:
            pass
        self.server.store_upload(name, bytes(received))

    def close_data(self, tls_close=True):
        """Closes the data connection; one in TLS ends with its close_notify first, unless
        `tls_close` is False (the connection is cut, as if the transfer had been truncated)."""
        if self.data:
            if tls_close and isinstance(self.data, ssl.SSLSocket):
                send_close_notify(self.data)
            self.data.close()
            self.data = None

    def close_passive_listener(self):
        if self.passive_listener:
            self.passive_listener.close()
            self.passive_listener = None

    def close_control(self):
        if not self.closed:
            self.closed = True
            self.close_passive_listener()
            if isinstance(self.control, ssl.SSLSocket):
                send_close_notify(self.control)
            try:
                self.control.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.reader.close()
            self.control.close()


def send_close_notify(connection):
    """Sends the TLS close_notify without waiting for the peer's own: a client that reads on
    until the final reply need not answer it first."""
    try:
        connection.setblocking(False)
        while True:
            try:
                connection.unwrap()
                return
            except ssl.SSLWantWriteError:
                if not select.select([], [connection], [], DATA_TIMEOUT_SECONDS)[1]:
                    return
    except (ssl.SSLWantReadError, OSError, ValueError):
        pass    # sent, and the peer's close_notify not awaited; or the peer is gone


def address_family(host):
    return socket.AF_INET6 if ":" in host else socket.AF_INET


def main():
    script_path, record = sys.argv[1], sys.argv[2]
    with open(script_path, encoding="utf-8") as file:
        script = json.load(file)
    check_script(script)
    server = Server(script, record)
    host = script.get("host", "127.0.0.1")
    listener = socket.create_server((host, 0), family=address_family(host))
    print(listener.getsockname()[1], flush=True)
    while True:
        control, peer = listener.accept()
        server.append("connections", f"{peer[0]} {peer[1]}".encode())
        threading.Thread(target=Session(server, control).run, daemon=True).start()


if __name__ == "__main__":
    main()
