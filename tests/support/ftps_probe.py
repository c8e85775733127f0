"""A bare FTPS client for the tests of the test servers: raw sockets and the ssl module.

Reads one JSON object on stdin and prints one JSON object on stdout:

    in:  {"port": P, "certificate": "<PEM the server must present>", "steps": [...]}
    out: {"results": [one per step, in order], "error": "<why it stopped early>" (when it did)}

The greeting is read first. Steps, and what each gives back:

    {"command": "USER mate"}    the line with CR LF    -> {"code": 331, "reply": "<all of the reply>"}
    {"startTls": true}          AUTH TLS, and on 234 the TLS handshake, verifying the certificate
                                and the name 127.0.0.1 -> {"code": 234, "reply": ..., "sha256": "<hex>"}
    {"list": true, "tls": true, "resume": true}
                                PASV, the data connection, LIST: the data connection in TLS
                                ("tls"), resuming the control connection's session ("resume")
        -> {"code": <preliminary>, "final": <code or 0>, "received": "...", "resumed": bool,
            "end": "closeNotify" | "cut" | "close", "tlsError": "..." (when the handshake failed)}
"""
import hashlib
import json
import re
import socket
import ssl
import sys

HOST = "127.0.0.1"
TIMEOUT_SECONDS = 10


class Control:
    def __init__(self, port):
        self.socket = socket.create_connection((HOST, port), TIMEOUT_SECONDS)
        self.reader = self.socket.makefile("rb")

    def reply(self):
        first = self.reader.readline()
        if not first:
            raise ConnectionError("the server closed the control connection")
        lines = [first]
        if first[3:4] == b"-":
            while not (lines[-1][:3] == first[:3] and lines[-1][3:4] == b" "):
                line = self.reader.readline()
                if not line:
                    raise ConnectionError("the server closed the control connection in a reply")
                lines.append(line)
        text = b"".join(lines).decode("utf-8", "replace")
        return {"code": int(first[:3]), "reply": text}

    def command(self, line):
        self.socket.sendall(line.encode() + b"\r\n")
        return self.reply()

    def start_tls(self, context):
        result = self.command("AUTH TLS")
        if result["code"] == 234:
            self.reader.close()
            self.socket = context.wrap_socket(self.socket, server_hostname=HOST)
            self.reader = self.socket.makefile("rb")
            result["sha256"] = hashlib.sha256(self.socket.getpeercert(binary_form=True)).hexdigest()
        return result


def passive_port(reply):
    numbers = re.search(r"\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", reply)
    return int(numbers.group(5)) * 256 + int(numbers.group(6))


def read_to_end(data):
    received = bytearray()
    while True:
        try:
            chunk = data.recv(65536)
        except ssl.SSLError as error:
            if isinstance(error, ssl.SSLEOFError) or error.reason == "UNEXPECTED_EOF_WHILE_READING":
                return bytes(received), "cut"
            raise
        if not chunk:
            return bytes(received), "closeNotify" if isinstance(data, ssl.SSLSocket) else "close"
        received += chunk


def list_folder(control, context, step):
    passive = control.command("PASV")
    if passive["code"] != 227:
        return passive
    data = socket.create_connection((HOST, passive_port(passive["reply"])), TIMEOUT_SECONDS)
    result = {"resumed": False, "received": "", "end": "", "final": 0}
    result.update(control.command("LIST"))
    if result["code"] in (125, 150):
        try:
            if step.get("tls"):
                session = control.socket.session if step.get("resume") else None
                data = context.wrap_socket(data, server_hostname=HOST, session=session, suppress_ragged_eofs=False)
                result["resumed"] = data.session_reused
            received, result["end"] = read_to_end(data)
            result["received"] = received.decode("utf-8", "replace")
        except OSError as error:
            result["tlsError"] = str(error)
    data.close()
    if result["code"] in (125, 150):
        result["final"] = control.reply()["code"]
    return result


def main():
    request = json.load(sys.stdin)
    context = ssl.create_default_context(cafile=request["certificate"])
    context.options &= ~ssl.OP_IGNORE_UNEXPECTED_EOF    # to tell a cut connection from a closed one
    results = []
    output = {"results": results}
    try:
        control = Control(request["port"])
        control.reply()
        for step in request["steps"]:
            if "command" in step:
                results.append(control.command(step["command"]))
            elif "startTls" in step:
                results.append(control.start_tls(context))
            elif "list" in step:
                results.append(list_folder(control, context, step))
    except (OSError, ValueError) as error:
        output["error"] = f"{type(error).__name__}: {error}"
    print(json.dumps(output), flush=True)


if __name__ == "__main__":
    main()
