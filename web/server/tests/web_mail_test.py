#!/usr/bin/python3
"""A web request's mail (`web_mail_probe`) sent to an aiosmtpd server on
127.0.0.1 and an ephemeral port, read back with Python's email parser.

Checked:
- To from a configured address and a field's values in the found records,
  Cc and Bcc: the envelope holds all five recipients in order, the To and
  Cc headers name theirs, no Bcc header and the bcc address nowhere in the
  message; the body's lone carriage returns end lines, a line holding a
  single "." and lines starting with "." arrive as typed (dot-stuffing);
  EHLO accepted: MAIL FROM carries BODY=8BITMIME and the charset is
  iso-8859-1;
- a server refusing EHLO gets HELO, MAIL FROM then carries no BODY and the
  charset is us-ascii;
- a request naming another mail host than the configured one, an address
  not configured, or a CR LF in the subject logs 953 and the server sees no
  connection at all;
- a mail host refusing the sender ends the mail with 55003 logged;
- an inline action's mail (the probe renders a page holding the action):
  its format rendered over the record the action found arrives, To from a
  configured address and the found record's field; naming another mail
  host logs 953 and the server sees nothing.
Run: web_mail_test.py --probe PROBE
"""
import argparse
import email
import email.policy
import socket
import subprocess
import sys
import urllib.parse

from aiosmtpd.controller import Controller


class Inbox:
    def __init__(self):
        self.refuse_ehlo = False
        self.refuse_sender = False
        self.commands = []
        self.messages = []

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.commands.append("EHLO")
        if self.refuse_ehlo:
            return ["502 5.5.1 EHLO not here"]
        session.host_name = hostname
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        self.commands.append("HELO")
        session.host_name = hostname
        return "250 ok"

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.commands.append("MAIL " + " ".join([address] + options))
        if self.refuse_sender:
            return "550 sender refused"
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.messages.append((list(envelope.rcpt_tos), envelope.content))
        return "250 OK"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what)


def query(**pairs):
    items = []
    for name, values in pairs.items():
        for value in values if isinstance(values, list) else [values]:
            items.append("-" + name + "=" + urllib.parse.quote(value, safe="@:[]"))
    return "-db=sales&" + "&".join(items) + "&-find"


BODY = b"Dear customer,\rthanks for the order.\r.\r..two dots\r\n.one dot\r\nEnd."
EXPECTED_BODY = b"Dear customer,\r\nthanks for the order.\r\n.\r\n..two dots\r\n.one dot\r\nEnd.\r\n"


def mail_query(**changes):
    pairs = dict(mailformat="Mail.txt", mailhost="127.0.0.1", mailfrom="web@example.org",
                 mailsub="Your order", mailto=["shop@example.org", "field:Email"],
                 mailcc="boss@example.org", mailbcc="hidden@example.org")
    pairs.update(changes)
    return query(**pairs)


def run_probe(probe, port, request, allowed="shop@example.org,boss@example.org,hidden@example.org"):
    completed = subprocess.run([probe, "--port", str(port), "--mailhost", "127.0.0.1", "--allow", allowed,
                                "--field", "email=ann@example.org,bob@example.org", "--body-hex", BODY.hex(),
                                request], capture_output=True, text=True, timeout=60)
    return completed.returncode, completed.stdout.split("\n")


INLINE_FORMAT = b"Found [qvp-record][qvp-field: Name][/qvp-record]."


def run_inline(probe, port, mailhost="127.0.0.1"):
    arguments = ("-db=people.tq5, Name=Person 2, -find=, -mailhost=" + mailhost + ", -mailfrom=web@example.org, "
                 "-mailsub=Found, -mailto=shop@example.org, -mailto=field:Note, -mailformat=mail.txt")
    completed = subprocess.run([probe, "--port", str(port), "--mailhost", "127.0.0.1", "--allow", "shop@example.org",
                                "--body-hex", INLINE_FORMAT.hex(), "--inline", arguments],
                               capture_output=True, text=True, timeout=60)
    return completed.returncode, completed.stdout.split("\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    probe = parser.parse_args().probe

    inbox = Inbox()
    port = free_port()
    controller = Controller(inbox, hostname="127.0.0.1", port=port)
    controller.start()
    try:
        # The whole mail with EHLO accepted.
        code, out = run_probe(probe, port, mail_query())
        check(code == 0 and "started 0" in out and "finished" in out and not any(l.startswith("log") for l in out),
              "the mail is sent without a log line: %r" % out)
        check(len(inbox.messages) == 1, "one message arrived")
        if inbox.messages:
            recipients, content = inbox.messages[0]
            check(recipients == ["shop@example.org", "ann@example.org", "bob@example.org", "boss@example.org",
                                 "hidden@example.org"], "envelope recipients %r" % recipients)
            message = email.message_from_bytes(content, policy=email.policy.compat32)
            check(message["To"] == "shop@example.org, ann@example.org, bob@example.org", "To %r" % message["To"])
            check(message["Cc"] == "boss@example.org", "Cc %r" % message["Cc"])
            check(message["Bcc"] is None and b"hidden" not in content, "no Bcc in the message")
            check(message["From"] == "web@example.org" and message["Subject"] == "Your order", "From and Subject")
            check(message.get_content_charset() == "iso-8859-1", "charset with 8BITMIME")
            body = content.split(b"\r\n\r\n", 1)[1]
            check(body == EXPECTED_BODY, "body %r" % body)
        check(inbox.commands[:2] == ["EHLO", "MAIL web@example.org BODY=8BITMIME"], "commands %r" % inbox.commands)

        # EHLO refused: HELO, and no 8-bit.
        inbox.commands.clear()
        inbox.refuse_ehlo = True
        code, out = run_probe(probe, port, mail_query(mailcc=[], mailbcc=[]))
        inbox.refuse_ehlo = False
        check(code == 0 and "finished" in out, "sent after HELO: %r" % out)
        check(inbox.commands == ["EHLO", "HELO", "MAIL web@example.org"], "commands %r" % inbox.commands)
        check(len(inbox.messages) == 2, "the second message arrived")
        if len(inbox.messages) == 2:
            recipients, content = inbox.messages[1]
            message = email.message_from_bytes(content, policy=email.policy.compat32)
            check(recipients == ["shop@example.org", "ann@example.org", "bob@example.org"], "to only %r" % recipients)
            check(message["Cc"] is None and message.get_content_charset() == "us-ascii", "no Cc, us-ascii")

        # Refused before any connection: nothing reaches the server.
        inbox.commands.clear()
        for what, request in [
                ("another mail host", mail_query(mailhost="smtp.elsewhere.example")),
                ("an address not configured", mail_query(mailcc="someone@elsewhere.example")),
                ("CR LF in the subject", mail_query(mailsub="Hi\r\nBcc: all@elsewhere.example")),
                ("LF in the sender", mail_query(mailfrom="web@example.org\nX-Injected: 1"))]:
            code, out = run_probe(probe, port, request)
            check(code == 0 and out[0] == "log 15 953" and "started 0" not in out, "%s: %r" % (what, out))
        check(inbox.commands == [] and len(inbox.messages) == 2, "no connection for the refused mails %r"
              % inbox.commands)

        # The host refusing the sender: logged as reply code x 100 + step.
        inbox.refuse_sender = True
        code, out = run_probe(probe, port, mail_query())
        inbox.refuse_sender = False
        check("log 2 55003" in out and "finished" in out and len(inbox.messages) == 2, "sender refused: %r" % out)

        # An inline action's mail.
        inbox.commands.clear()
        code, out = run_inline(probe, port)
        check(code == 0 and "finished" in out and not any(l.startswith("log") for l in out), "inline mail: %r" % out)
        check(len(inbox.messages) == 3, "the inline action's message arrived")
        if len(inbox.messages) == 3:
            recipients, content = inbox.messages[2]
            message = email.message_from_bytes(content, policy=email.policy.compat32)
            check(recipients == ["shop@example.org", "bob@example.org"], "inline envelope %r" % recipients)
            check(message["To"] == "shop@example.org, bob@example.org" and message["Subject"] == "Found",
                  "inline To and Subject %r %r" % (message["To"], message["Subject"]))
            body = content.split(b"\r\n\r\n", 1)[1]
            check(body == b"Found Person 2.\r\n", "inline body %r" % body)
        inbox.commands.clear()
        code, out = run_inline(probe, port, mailhost="smtp.elsewhere.example")
        check(out[0] == "log 15 953" and "started 0" not in out, "inline mail to another host: %r" % out)
        check(inbox.commands == [] and len(inbox.messages) == 3, "no connection for it %r" % inbox.commands)
    finally:
        controller.stop()

    # No server at all: the lost connection is logged.
    code, out = run_probe(probe, free_port(), mail_query())
    check("log 1 -101" in out, "no server: %r" % out)

    print("failures:", len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
