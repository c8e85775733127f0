"""A relay that records what crosses it, so that a test can see what a client put on the wire.

Listens on a free port of 127.0.0.1, prints that port as the first line on stdout, and
forwards every connection it accepts to 127.0.0.1:TARGET, byte for byte in both directions,
until both sides have closed. Each byte is written to RECORD before it is passed on:

    connections       one line "address port" per connection accepted, in order
    <n>.toServer      what the client sent on connection n (0, 1, ...)
    <n>.toClient      what the server sent on connection n

    python3 wire_tap.py TARGET RECORD
"""
import os
import socket
import sys
import threading

CHUNK = 65536


def pump(source, destination, record):
    """Passes bytes from source to destination until source ends, then ends the way on."""
    with open(record, "ab", buffering=0) as file:
        try:
            while chunk := source.recv(CHUNK):
                file.write(chunk)
                destination.sendall(chunk)
            destination.shutdown(socket.SHUT_WR)
        except OSError:
            for side in (source, destination):
                try:
                    side.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


def relay(client, target, record, number):
    try:
        server = socket.create_connection(("127.0.0.1", target))
    except OSError as error:
        print(f"connection {number}: {error}", file=sys.stderr, flush=True)
        client.close()
        return
    ways = [threading.Thread(target=pump, args=(client, server, os.path.join(record, f"{number}.toServer"))),
            threading.Thread(target=pump, args=(server, client, os.path.join(record, f"{number}.toClient")))]
    for way in ways:
        way.start()
    for way in ways:
        way.join()
    client.close()
    server.close()


def main():
    target, record = int(sys.argv[1]), sys.argv[2]
    listener = socket.create_server(("127.0.0.1", 0))
    print(listener.getsockname()[1], flush=True)
    number = 0
    while True:
        client, peer = listener.accept()
        for name in (f"{number}.toServer", f"{number}.toClient"):
            open(os.path.join(record, name), "wb").close()
        with open(os.path.join(record, "connections"), "ab") as file:
            file.write(f"{peer[0]} {peer[1]}\n".encode())
        threading.Thread(target=relay, args=(client, target, record, number), daemon=True).start()
        number += 1


if __name__ == "__main__":
    main()
