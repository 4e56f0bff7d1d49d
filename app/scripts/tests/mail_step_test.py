#!/usr/bin/python3
"""Send Mail run by the script engine (`tqdb trace --records --smtp PORT`):
the message relayed as MIME to an aiosmtpd server, read back with
Python's email parser.

Checked:
- To collected from a field over the found set (its empty value left
  out), Cc typed as "cy@...;;dee@..." (two recipients), the Subject from
  the current record's field, the typed text's lone carriage returns
  given line feeds (the text's bytes exact), the referenced file attached
  with its name and bytes; the server's envelope holds the four
  recipients;
- failures are the step's: no mail system, the other kind, the mail
  system's failure and a missing library 3, the user's cancel 1, an
  empty To ("; ;") and a damaged or missing item 5, a mail server that is
  not there 3; without the no-dialog flag the mail window is asked for;
- a line break typed into the Subject does not start a header of its own
  (no Bcc reaches the server).
Run: mail_step_test.py --tqdb TQDB
"""
import email
import email.policy
import socket
import tempfile

from aiosmtpd.controller import Controller

import tool_run

ITEM, NO_DIALOG, OTHER_FILE = 0x4000, 0x20, 0x08


def run(*command):
    return tool_run.run(*command).stdout


def pascal(text):
    data = text.encode("latin-1")
    return bytes([len(data)]) + data


def mail_item(to="", to_field=False, collect=False, cc="", subject="", subject_field=False, text="",
              text_field=False, attach=False):
    item = bytearray(846)
    item[0], item[1] = int(to_field), int(collect)
    item[18:18 + len(to) + 1] = pascal(to)
    item[292:292 + len(cc) + 1] = pascal(cc)
    item[548] = int(subject_field)
    item[566:566 + len(subject) + 1] = pascal(subject)
    if attach:
        item[822:827] = pascal("file")
    data = text.encode("latin-1")
    item[844:846] = (-1 if text_field else len(data)).to_bytes(2, "big", signed=True)
    return (item + data).hex()


class Inbox:
    def __init__(self):
        self.messages = []

    async def handle_DATA(self, server, session, envelope):
        self.messages.append((list(envelope.rcpt_tos), envelope.content))
        return "250 OK"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    tqdb = tool_run.tqdb_option()
    with tempfile.TemporaryDirectory() as folder:
        folder += "/"
        attachment = bytes(range(256)) + b"\r\n.\r\nend"
        with open(folder + "Report.bin", "wb") as out:
            out.write(attachment)
        typed = "Line one\rLine two\r\nLine three\r"
        full = mail_item(to_field=True, collect=True, cc="cy@example.org;;dee@example.org", subject_field=True,
                         text=typed, attach=True)
        to_words = "itemfield=2:Email itemfield=550:Subject"
        cases = [
            # script, flags, item, words, trace options, step result, lines
            ("Full", ITEM | NO_DIALOG | OTHER_FILE, full, to_words + " file=Report.bin", ["--smtp", "SMTP"], 0,
             ["mail to ann@example.org", "mail to bob@example.org", "mail cc cy@example.org",
              "mail cc dee@example.org", "mail subject Orders of May", "mail attach Report.bin", "mail relayed"]),
            ("Injected", ITEM | NO_DIALOG, mail_item(to="a@example.org", subject="Hi\rBcc: evil@example.org"), "",
             ["--smtp", "SMTP"], 0, ["mail to a@example.org", "mail subject Hi\\rBcc: evil@example.org",
                                     "mail relayed"]),
            ("NoSystem", ITEM | NO_DIALOG, mail_item(to="a@example.org"), "", ["--mail-system", "none"], 3, []),
            ("OtherSystem", ITEM | NO_DIALOG, mail_item(to="a@example.org"), "", ["--mail-system", "other"], 3, []),
            ("Failed", ITEM | NO_DIALOG, mail_item(to="a@example.org"), "", ["--mail-result", "failed"], 3,
             ["mail to a@example.org", "mail subject "]),
            ("NoLibrary", ITEM | NO_DIALOG, mail_item(to="a@example.org"), "", ["--mail-result", "none"], 3,
             ["mail to a@example.org", "mail subject "]),
            ("Cancelled", ITEM, mail_item(to="a@example.org"), "", ["--mail-result", "abort"], 1,
             ["mail to a@example.org", "mail subject ", "mail dialog"]),
            ("EmptyTo", ITEM | NO_DIALOG, mail_item(to="; ;", cc="c@example.org"), "", [], 5, []),
            ("NoItem", NO_DIALOG, None, "", [], 5, []),
            ("Short", ITEM | NO_DIALOG, "00" * 845, "", [], 5, []),
            ("Damaged", ITEM | NO_DIALOG, mail_item(to="a@example.org", text="x")[:-2], "", [], 5, []),
            ("NoServer", ITEM | NO_DIALOG, mail_item(to="a@example.org"), "", ["--smtp", "CLOSED"], 3,
             ["mail to a@example.org", "mail subject ", "mail not-relayed no mail server"]),
        ]
        lines = ["field Email text", "field Subject text",
                 "record ann@example.org|Orders of May", "record |", "record bob@example.org|"]
        for name, flags, item, words, *_ in cases:
            lines += [f"script {name}", f"step 63 {hex(flags)}" + (f" item={item}" if item else "") + f" {words}"]
        with open(folder + "mail.txt", "w") as out:
            out.write("\n".join(l.rstrip() for l in lines) + "\n")
        path = folder + "Mail.TQ5"
        run(tqdb, "build", path, folder + "mail.txt")

        inbox = Inbox()
        port = free_port()
        server = Controller(inbox, hostname="127.0.0.1", port=port)
        server.start()
        try:
            for name, flags, item, words, options, result, expected in cases:
                options = [str(port) if o == "SMTP" else str(free_port()) if o == "CLOSED" else o for o in options]
                got = run(tqdb, "trace", path, name, "--records", *options).splitlines()
                assert [l.split()[4] for l in got if l.startswith("step ")] == [str(result)], (name, got)
                assert [l for l in got if l.startswith("mail ")] == expected, (name, expected, got)
        finally:
            server.stop()

        assert len(inbox.messages) == 2, inbox.messages
        # A line break in a header's text does not start another header.
        recipients, content = inbox.messages[1]
        injected = email.message_from_bytes(content, policy=email.policy.default)
        assert recipients == ["a@example.org"] and injected["Bcc"] is None, (recipients, content)
        assert injected["Subject"] == "Hi Bcc: evil@example.org", injected["Subject"]
        recipients, content = inbox.messages[0]
        assert recipients == ["ann@example.org", "bob@example.org", "cy@example.org", "dee@example.org"], recipients
        message = email.message_from_bytes(content, policy=email.policy.default)
        assert message["To"] == "ann@example.org, bob@example.org", message["To"]
        assert message["Cc"] == "cy@example.org, dee@example.org", message["Cc"]
        assert message["Subject"] == "Orders of May", message["Subject"]
        parts = [p for p in message.walk() if not p.is_multipart()]
        assert parts[0].get_payload(decode=True) == b"Line one\r\nLine two\r\nLine three\r\n", parts[0]
        assert parts[1].get_filename() == "Report.bin", parts[1]
        assert parts[1].get_payload(decode=True) == attachment
    print(f"send mail: two messages relayed and read back whole, {len(cases) - 2} failures as the step's results")


if __name__ == "__main__":
    main()
