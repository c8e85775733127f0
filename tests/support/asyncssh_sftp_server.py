"""An SFTP server for Tidewinder's tests: asyncssh's, on a free port of 127.0.0.1.

Serves the folder --root to the one user --user, locked into it (the session starts in "/",
which is --root). The user logs in with the password read from the first line of standard input
(by password, or only by keyboard-interactive with --keyboard-interactive), or with a key of
--authorized-keys, where given. scripts/demo serves its sample tree with it too. Prints the port it listens on, then serves until it is ended.
"""
import argparse
import asyncio
import sys
import warnings

warnings.simplefilter("ignore")  # asyncssh's imports warn of ciphers that newer libraries deprecate

import asyncssh  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--host-key", required=True)
    parser.add_argument("--authorized-keys")
    parser.add_argument("--keyboard-interactive", action="store_true")
    options = parser.parse_args()
    password = sys.stdin.readline().rstrip("\n")

    class Server(asyncssh.SSHServer):
        def begin_auth(self, username):
            return True

        def password_auth_supported(self):
            return not options.keyboard_interactive

        def validate_password(self, username, offered):
            return username == options.user and offered == password

        def kbdint_auth_supported(self):
            return options.keyboard_interactive

        def get_kbdint_challenge(self, username, lang, submethods):
            return "", "", "", [("Password: ", False)]

        def validate_kbdint_response(self, username, responses):
            return username == options.user and list(responses) == [password]

    def sftp_server(channel):
        return asyncssh.SFTPServer(channel, chroot=options.root)

    async def serve():
        listener = await asyncssh.listen(
            "127.0.0.1", 0, server_host_keys=[options.host_key], authorized_client_keys=options.authorized_keys,
            server_factory=Server, sftp_factory=sftp_server, allow_scp=False)
        print(listener.sockets[0].getsockname()[1], flush=True)
        await listener.wait_closed()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
