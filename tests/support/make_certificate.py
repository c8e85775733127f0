"""Makes a server certificate and its key for a test, as PEM files in a folder.

    python3 make_certificate.py FOLDER OPTIONS

OPTIONS is a JSON object; every member is optional:

    "commonName"   the subject's common name (default "127.0.0.1")
    "altNames"     subject alternative names, each "IP:<address>" or "DNS:<name>"
                   (default ["IP:127.0.0.1"])
    "fromDays"     when the certificate becomes valid, in days from now (default 0)
    "untilDays"    when it expires, in days from now (default 2)
    "authority"    true: signed by an authority made for it ("authority.pem"), which also
                   publishes its list of revoked certificates ("revocations.pem"); false (the
                   default): self-signed
    "revoked"      true: that list names the certificate

Writes "certificate.pem" and "key.pem" (an ECDSA P-256 key), each first beside its final name
and then renamed over it, so that a server reading them meanwhile never finds half a file.
"""
import datetime
import ipaddress
import json
import os
import secrets
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID


def name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def alt_name(text):
    kind, _, value = text.partition(":")
    if kind == "IP":
        return x509.IPAddress(ipaddress.ip_address(value))
    if kind == "DNS":
        return x509.DNSName(value)
    raise ValueError(f"an alternative name is IP:... or DNS:...: {text}")


def serial():
    return secrets.randbits(63) + 1


def write(folder, file_name, data):
    path = os.path.join(folder, file_name)
    with open(path + ".new", "wb") as file:
        file.write(data)
    os.replace(path + ".new", path)


def pem(certificate):
    return certificate.public_bytes(serialization.Encoding.PEM)


def make_authority(now):
    key = ec.generate_private_key(ec.SECP256R1())
    subject = name("Tidewinder Test Authority")
    certificate = (
        x509.CertificateBuilder()
        .subject_name(subject).issuer_name(subject).public_key(key.public_key()).serial_number(serial())
        .not_valid_before(now - datetime.timedelta(days=1)).not_valid_after(now + datetime.timedelta(days=30))
        .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
        .add_extension(x509.KeyUsage(digital_signature=True, content_commitment=False, key_encipherment=False,
                                     data_encipherment=False, key_agreement=False, key_cert_sign=True,
                                     crl_sign=True, encipher_only=False, decipher_only=False), critical=True)
        .add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), critical=False)
        .sign(key, hashes.SHA256()))
    return key, certificate


def main():
    folder, options = sys.argv[1], json.loads(sys.argv[2])
    now = datetime.datetime.now(datetime.timezone.utc)
    key = ec.generate_private_key(ec.SECP256R1())
    subject = name(options.get("commonName", "127.0.0.1"))
    builder = (
        x509.CertificateBuilder()
        .subject_name(subject).public_key(key.public_key()).serial_number(serial())
        .not_valid_before(now + datetime.timedelta(days=options.get("fromDays", 0), minutes=-1))
        .not_valid_after(now + datetime.timedelta(days=options.get("untilDays", 2)))
        .add_extension(x509.SubjectAlternativeName([alt_name(n) for n in options.get("altNames", ["IP:127.0.0.1"])]),
                       critical=False))
    if options.get("authority"):
        authority_key, authority = make_authority(now)
        certificate = (
            builder.issuer_name(authority.subject)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(authority_key.public_key()),
                           critical=False)
            .sign(authority_key, hashes.SHA256()))
        revocations = (
            x509.CertificateRevocationListBuilder()
            .issuer_name(authority.subject)
            .last_update(now - datetime.timedelta(hours=1)).next_update(now + datetime.timedelta(days=7)))
        if options.get("revoked"):
            revocations = revocations.add_revoked_certificate(
                x509.RevokedCertificateBuilder().serial_number(certificate.serial_number)
                .revocation_date(now - datetime.timedelta(hours=1)).build())
        write(folder, "authority.pem", pem(authority))
        write(folder, "revocations.pem", revocations.sign(authority_key, hashes.SHA256())
              .public_bytes(serialization.Encoding.PEM))
    else:
        certificate = builder.issuer_name(subject).sign(key, hashes.SHA256())
    write(folder, "key.pem", key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                               serialization.NoEncryption()))
    write(folder, "certificate.pem", pem(certificate))


if __name__ == "__main__":
    main()
