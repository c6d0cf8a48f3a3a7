#!/usr/bin/env python3
"""A small SMTP server with TLS from the first byte, for the support e-mail tests.

Usage: smtps_server.py CERT KEY OUTDIR USER PASSWORD
Listens on 127.0.0.1 on a free port and prints that port on the first line of its output.
Each accepted message is written to OUTDIR/message-N.eml, preceded by the envelope lines
"X-Envelope-From:" and "X-Envelope-To:". A wrong account or password is refused with 535.
Runs until it is killed.

Usage: smtps_server.py --inspect FILE
Prints, as JSON, what a mail reader sees in a stored message: subject, from, to, content
type, the text parts and each attachment's file name and bytes (hex).
"""
import base64
import os
import socket
import ssl
import sys
import threading


def serve(conn, outdir, user, password, counter):
    f = conn.makefile("rb")

    def send(line):
        conn.sendall((line + "\r\n").encode())

    def readline():
        line = f.readline()
        if not line:
            raise EOFError
        return line.decode("utf-8", "replace").rstrip("\r\n")

    authed = False
    mail_from, rcpts = None, []
    send("220 localhost test SMTPS")
    try:
        while True:
            line = readline()
            cmd = line.split(" ", 1)[0].upper()
            arg = line[len(cmd):].strip()
            if cmd in ("EHLO", "HELO"):
                send("250-localhost")
                send("250-AUTH PLAIN LOGIN")
                send("250 SIZE 10485760")
            elif cmd == "AUTH":
                parts = arg.split()
                mech = parts[0].upper()
                if mech == "PLAIN":
                    if len(parts) > 1:
                        token = parts[1]
                    else:
                        send("334 ")
                        token = readline()
                    fields = base64.b64decode(token).split(b"\0")
                    got_user, got_pw = fields[-2].decode(), fields[-1].decode()
                elif mech == "LOGIN":
                    send("334 VXNlcm5hbWU6")
                    got_user = base64.b64decode(readline()).decode()
                    send("334 UGFzc3dvcmQ6")
                    got_pw = base64.b64decode(readline()).decode()
                else:
                    send("504 unsupported")
                    continue
                if got_user == user and got_pw == password:
                    authed = True
                    send("235 2.7.0 accepted")
                else:
                    send("535 5.7.8 authentication failed")
            elif cmd == "MAIL":
                if not authed:
                    send("530 5.7.0 authentication required")
                    continue
                mail_from, rcpts = arg.split(":", 1)[-1].strip(), []
                send("250 OK")
            elif cmd == "RCPT":
                rcpts.append(arg.split(":", 1)[-1].strip())
                send("250 OK")
            elif cmd == "DATA":
                send("354 end with .")
                lines = []
                while True:
                    raw = f.readline()
                    if not raw:
                        raise EOFError
                    if raw in (b".\r\n", b".\n"):
                        break
                    if raw.startswith(b".."):
                        raw = raw[1:]
                    lines.append(raw)
                with counter["lock"]:
                    counter["n"] += 1
                    n = counter["n"]
                path = os.path.join(outdir, "message-%d.eml" % n)
                with open(path + ".part", "wb") as out:
                    out.write(("X-Envelope-From: %s\r\n" % mail_from).encode())
                    out.write(("X-Envelope-To: %s\r\n" % ",".join(rcpts)).encode())
                    out.write(b"".join(lines))
                os.replace(path + ".part", path)
                send("250 OK queued")
            elif cmd == "QUIT":
                send("221 bye")
                break
            elif cmd in ("RSET", "NOOP"):
                send("250 OK")
            else:
                send("502 not implemented")
    except (EOFError, ConnectionError, ssl.SSLError):
        pass
    finally:
        conn.close()


def inspect(path):
    import email
    import email.policy
    import json
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    out = {"subject": msg["Subject"], "from": msg["From"], "to": msg["To"],
           "envelope_to": msg["X-Envelope-To"], "content_type": msg.get_content_type(),
           "texts": [], "attachments": []}
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            out["attachments"].append({"filename": part.get_filename(),
                                       "hex": part.get_payload(decode=True).hex()})
        else:
            out["texts"].append({"type": part.get_content_type(), "text": part.get_content()})
    print(json.dumps(out, ensure_ascii=False))


def main():
    if sys.argv[1] == "--inspect":
        inspect(sys.argv[2])
        return
    cert, key, outdir, user, password = sys.argv[1:6]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(5)
    print(listener.getsockname()[1], flush=True)
    counter = {"n": 0, "lock": threading.Lock()}
    while True:
        raw, _ = listener.accept()
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn, outdir, user, password, counter), daemon=True).start()


if __name__ == "__main__":
    main()
