"""An SFTP server for Tidewinder's tests: asyncssh's, on a free port of 127.0.0.1.

Serves the folder --root to the one user --user, locked into it (the session starts in "/",
which is --root). The user logs in with the password read from the first line of standard input
(by password, or only by keyboard-interactive with --keyboard-interactive), or with a key of
--authorized-keys, where given. The permission bits hold even when it runs as root. scripts/demo
serves its sample tree with it too. Prints the port it listens on, then serves until it is ended.
"""
import argparse
import asyncio
import os
import stat
import sys
import warnings

warnings.simplefilter("ignore")  # asyncssh's imports warn of ciphers that newer libraries deprecate

import asyncssh  # noqa: E402


class PermissionKeepingServer(asyncssh.SFTPServer):
    """asyncssh's SFTP server keeping to the permission bits even when it runs as root, as a server
    that logs in an ordinary user would: a file without its owner's write bit cannot be written,
    and a folder without it takes no new, removed or renamed entries."""

    def _check_writable(self, path):
        local = self.map_path(path)
        target = local if os.path.exists(local) else os.path.dirname(local)
        if not os.stat(target).st_mode & stat.S_IWUSR:
            raise asyncssh.SFTPError(asyncssh.FX_PERMISSION_DENIED, "Permission denied")

    def _check_folder_writable(self, path):
        if not os.stat(os.path.dirname(self.map_path(path))).st_mode & stat.S_IWUSR:
            raise asyncssh.SFTPError(asyncssh.FX_PERMISSION_DENIED, "Permission denied")

    def open(self, path, pflags, attrs):
        if pflags & (asyncssh.FXF_WRITE | asyncssh.FXF_APPEND | asyncssh.FXF_CREAT | asyncssh.FXF_TRUNC):
            self._check_writable(path)
        return super().open(path, pflags, attrs)

    def remove(self, path):
        self._check_folder_writable(path)
        return super().remove(path)

    def rename(self, oldpath, newpath):
        self._check_folder_writable(oldpath)
        self._check_folder_writable(newpath)
        return super().rename(oldpath, newpath)

    def mkdir(self, path, attrs):
        self._check_folder_writable(path)
        return super().mkdir(path, attrs)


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
        return PermissionKeepingServer(channel, chroot=options.root)

    async def serve():
        listener = await asyncssh.listen(
            "127.0.0.1", 0, server_host_keys=[options.host_key], authorized_client_keys=options.authorized_keys,
            server_factory=Server, sftp_factory=sftp_server, allow_scp=False)
        print(listener.sockets[0].getsockname()[1], flush=True)
        await listener.wait_closed()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
