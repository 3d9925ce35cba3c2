#!/usr/bin/python3
"""A TDS 7.x test server for fyear's tests: enough of the protocol for
FreeTDS 1.3 through unixODBC, with an SQLite database behind it.

It listens on 127.0.0.1 on a port the system picks, prints that port as the
first line of its standard output, and ends when its standard input is
closed. A test that cannot reach its standard input and output (a Windows
test under Wine, which starts a host program without its pipes) names two
files instead: the port is written to --port-file, and the server ends once
--stop-file exists, its folder is gone, or ten minutes have passed. Everything a client sends is written, one JSON object a line, to
the record file:

  {"event": "prelogin", "session": 1, "encryption": 0}
  {"event": "login", "session": 1, "user": "sa", "password": "...",
   "database": "Records", "tds_version": "0x74000004", "encrypted": false}
  {"event": "batch", "session": 1, "text": "Select ...", "transaction": 3,
   "via": "batch" | "rpc", "encrypted": false}
  {"event": "begin" | "commit" | "rollback", "session": 1, "transaction": 3}
  {"event": "dropped", "session": 1, "text": "Update ...", "transaction": 3}

"encryption" is what the client's pre-login asked (0: if the server can,
1: demanded, 2: not supported); "transaction" is the number of the
transaction the session had open when the statement came, or null. Any
statement is recorded, also one the server does not know ("Restore
Database ..." is answered as done). A test makes a step fail with the
options below. Python's standard library only (and openssl for a
throw-away key when encryption is offered).
"""

import argparse
import datetime
import json
import os
import re
import shutil
import socket
import socketserver
import sqlite3
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time

# Packet types.
SQL_BATCH = 0x01
RPC = 0x03
TABULAR = 0x04
ATTENTION = 0x06
TRANSACTION_MANAGER = 0x0E
LOGIN7 = 0x10
PRELOGIN = 0x12

# Tokens.
COLMETADATA = 0x81
ERROR = 0xAA
LOGINACK = 0xAD
ROW = 0xD1
ENVCHANGE = 0xE3
DONE = 0xFD
DONEPROC = 0xFE
DONEINPROC = 0xFF
RETURNSTATUS = 0x79
RETURNVALUE = 0xAC

# The procedures FreeTDS calls by number for a prepared statement.
SP_CURSOROPEN = 2
SP_EXECUTESQL = 10
SP_PREPARE = 11
SP_EXECUTE = 12
SP_PREPEXEC = 13
SP_UNPREPARE = 15

DONE_FINAL = 0x0000
DONE_MORE = 0x0001
DONE_ERROR = 0x0002
DONE_COUNT = 0x0010
DONE_ATTN = 0x0020

# Nullable types.
INTN = 0x26
BITN = 0x68
DATETIMN = 0x6F
NVARCHAR = 0xE7

COLLATION = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])  # Latin1_General_CI_AS
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def ucs2(text):
    return text.encode("utf-16-le")


def b_varchar(text):
    data = ucs2(text)
    return bytes([len(data) // 2]) + data


def us_varchar(text):
    data = ucs2(text)
    return struct.pack("<H", len(data) // 2) + data


class Recorder:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "a", encoding="utf-8")

    def write(self, **event):
        with self.lock:
            self.file.write(json.dumps(event, ensure_ascii=False) + "\n")
            self.file.flush()


class Failure(Exception):
    def __init__(self, number, text):
        super().__init__(text)
        self.number = number
        self.text = text


def parse_failure(rule):
    """"PREFIX=NUMBER:TEXT" -> (prefix, number, text)."""
    prefix, _, rest = rule.partition("=")
    number, _, text = rest.partition(":")
    return prefix, int(number), text


class Database:
    """The translation of the few statements fyear sends, onto SQLite."""

    DATE = re.compile(r"'(\d{1,2})/([A-Za-z]{3})/(\d{4})'")

    def __init__(self, path):
        self.path = path

    def connect(self):
        conn = sqlite3.connect(self.path, timeout=10, isolation_level=None, check_same_thread=False)
        return conn

    def column_types(self, conn):
        types = {}
        for row in conn.execute("PRAGMA table_info(FinancialYear)"):
            types[row[1].lower()] = (row[2] or "").upper()
        return types

    def identity(self, conn):
        row = conn.execute("SELECT sql FROM sqlite_master WHERE name='FinancialYear'").fetchone()
        return bool(row) and "AUTOINCREMENT" in row[0].upper()

    def translate(self, text):
        sql = re.sub(r"(?i)\s+With\s*\(\s*UpdLock\s*,\s*HoldLock\s*\)", "", text)

        def iso(match):
            month = MONTHS.index(match.group(2).capitalize()) + 1
            return "'%04d-%02d-%02d'" % (int(match.group(3)), month, int(match.group(1)))

        sql = self.DATE.sub(iso, sql)
        sql = re.sub(r"'True'", "1", sql)
        sql = re.sub(r"'False'", "0", sql)
        return sql

    def run(self, conn, text):
        """Returns (columns, rows) for a query, or (None, count)."""
        stripped = text.strip()
        lower = stripped.lower()
        if lower.startswith("select columnproperty("):
            return [("", INTN)], [[1 if self.identity(conn) else 0]]
        if lower == "select @@identity":
            row = conn.execute("SELECT last_insert_rowid()").fetchone()
            value = row[0] if row and row[0] else None
            return [("", INTN)], [[value]]
        if lower.startswith("backup database") or lower.startswith("restore database"):
            return None, -1
        if lower.startswith("set ") or lower.startswith("use ") or lower.startswith("exec "):
            return None, -1
        try:
            cursor = conn.execute(self.translate(stripped))
        except sqlite3.Error as e:
            raise Failure(50000, str(e))
        if cursor.description is None:
            return None, cursor.rowcount
        declared = self.column_types(conn)
        rows = [list(r) for r in cursor.fetchall()]
        columns = []
        for i, d in enumerate(cursor.description):
            name = d[0]
            kind = declared.get(name.lower())
            if kind is None:
                values = [r[i] for r in rows if r[i] is not None]
                kind = "TEXT" if values and isinstance(values[0], str) else "INTEGER"
            columns.append((name if name.lower() in declared else "", tds_type(kind)))
        return columns, rows


def tds_type(declared):
    if "INT" in declared:
        return INTN
    if "DATE" in declared or "TIME" in declared:
        return DATETIMN
    if "BOOL" in declared or "BIT" in declared or "YESNO" in declared:
        return BITN
    return NVARCHAR


def datetime_value(value):
    if value is None:
        return None
    text = str(value).strip()
    for pattern in ("%Y-%m-%d %H:%M:%S", "%Y-%m-%d"):
        try:
            return datetime.datetime.strptime(text, pattern)
        except ValueError:
            pass
    return None


def read_type_info(data, at):
    """(type, reader of one value) at a parameter's type."""
    kind = data[at]
    at += 1
    if kind in (INTN, BITN, DATETIMN, 0x6A, 0x6C, 0x6D, 0x24):  # nullable fixed types, decimal, numeric, float, guid
        if kind in (0x6A, 0x6C):
            at += 3  # length, precision, scale
        else:
            at += 1
        return kind, at
    if kind in (0x30, 0x32, 0x34, 0x38, 0x7F, 0x3E, 0x3B, 0x3D, 0x3A, 0x1F):
        return kind, at  # fixed length
    if kind in (NVARCHAR, 0xA7, 0xEF, 0xAF):
        maxlen = struct.unpack("<H", data[at:at + 2])[0]
        return (kind, maxlen), at + 2 + 5
    if kind in (0xA5, 0xAD):
        return (kind, struct.unpack("<H", data[at:at + 2])[0]), at + 2
    if kind in (0x63, 0x23):  # ntext, text
        return kind, at + 4 + 5
    raise ValueError("type 0x%02X" % kind)


FIXED = {0x30: 1, 0x32: 1, 0x34: 2, 0x38: 4, 0x7F: 8, 0x3E: 8, 0x3B: 4, 0x3D: 8, 0x3A: 4, 0x1F: 0}


def read_value(data, at, kind):
    if isinstance(kind, tuple):
        kind, maxlen = kind
        if maxlen == 0xFFFF:  # in parts
            total = struct.unpack("<Q", data[at:at + 8])[0]
            at += 8
            if total == 0xFFFFFFFFFFFFFFFF:
                return None, at
            value = b""
            while True:
                part = struct.unpack("<I", data[at:at + 4])[0]
                at += 4
                if part == 0:
                    break
                value += data[at:at + part]
                at += part
        else:
            length = struct.unpack("<H", data[at:at + 2])[0]
            at += 2
            if length == 0xFFFF:
                return None, at
            value = data[at:at + length]
            at += length
        if kind in (NVARCHAR, 0xEF):
            return value.decode("utf-16-le", errors="surrogatepass"), at
        return value, at
    if kind in (0x63, 0x23):  # a parameter's text has no text pointer
        length = struct.unpack("<I", data[at:at + 4])[0]
        at += 4
        if length == 0xFFFFFFFF:
            return None, at
        value = data[at:at + length]
        return (value.decode("utf-16-le") if kind == 0x63 else value.decode("latin-1")), at + length
    if kind in FIXED:
        size = FIXED[kind]
        value = data[at:at + size]
        return (int.from_bytes(value, "little", signed=True) if size else None), at + size
    length = data[at]
    at += 1
    value = data[at:at + length]
    if length == 0:
        return None, at
    if kind in (INTN, BITN):
        return int.from_bytes(value, "little", signed=True), at + length
    return value, at + length


def read_parameter(data, at):
    """(value, next position) of one RPC parameter."""
    name_length = data[at]
    at += 1 + name_length * 2 + 1  # name, status flags
    kind, at = read_type_info(data, at)
    return read_value(data, at, kind)


class Session(socketserver.BaseRequestHandler):
    number_lock = threading.Lock()
    last_session = 0
    last_transaction = 0

    def setup(self):
        with Session.number_lock:
            Session.last_session += 1
            self.session = Session.last_session
        self.options = self.server.options
        self.recorder = self.server.recorder
        self.conn = None
        self.transaction = None
        self.version = 0x74000004
        self.packet_size = 4096
        self.prepared = {}
        # TLS, when the client and this server agreed on it at pre-login:
        # its handshake travels in pre-login packets, then the TDS packets
        # travel inside it (only the login packet when so agreed).
        self.tls = None
        self.incoming = None
        self.outgoing = None
        self.login_only = False

    # Transport.

    def receive(self, count):
        if self.tls is None:
            return self.request.recv(count)
        while True:
            try:
                return self.tls.read(count)
            except ssl.SSLWantReadError:
                data = self.request.recv(16384)
                if not data:
                    return b""
                self.incoming.write(data)

    def sendall(self, data):
        if self.tls is None:
            self.request.sendall(data)
            return
        self.tls.write(data)
        self.request.sendall(self.outgoing.read())

    def read_exact(self, count):
        data = b""
        while len(data) < count:
            chunk = self.receive(count - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def read_message(self):
        """One whole message, over as many packets as it takes."""
        kind, payload = None, b""
        while True:
            header = self.read_exact(8)
            kind = header[0]
            status = header[1]
            length = struct.unpack(">H", header[2:4])[0]
            payload += self.read_exact(length - 8)
            if status & 0x01:
                return kind, payload

    def send(self, payload, kind=TABULAR):
        room = self.packet_size - 8
        chunks = [payload[i:i + room] for i in range(0, len(payload), room)] or [b""]
        for index, chunk in enumerate(chunks):
            last = index == len(chunks) - 1
            header = struct.pack(">BBHHBB", kind, 0x01 if last else 0x00, len(chunk) + 8, 0, (index + 1) % 256, 0)
            self.sendall(header + chunk)

    # Tokens.

    def row_count(self, count):
        return struct.pack("<Q", count) if self.version >= 0x72000000 else struct.pack("<I", count)

    def done(self, status=DONE_FINAL, count=0, command=0xC1):
        return bytes([DONE]) + struct.pack("<HH", status, command) + self.row_count(max(count, 0))

    def error(self, number, text, severity=16, state=1):
        line = struct.pack("<I", 1) if self.version >= 0x72000000 else struct.pack("<H", 1)
        body = struct.pack("<IBB", number, state, severity) + us_varchar(text) + b_varchar("FYEARTEST") \
            + b_varchar("") + line
        return bytes([ERROR]) + struct.pack("<H", len(body)) + body

    def envchange(self, kind, new, old):
        body = bytes([kind]) + new + old
        return bytes([ENVCHANGE]) + struct.pack("<H", len(body)) + body

    def transaction_change(self, kind, transaction, begin):
        descriptor = bytes([8]) + struct.pack("<Q", transaction)
        empty = bytes([0])
        return self.envchange(kind, descriptor if begin else empty, empty if begin else descriptor)

    def result_set(self, columns, rows):
        user_type = (lambda: struct.pack("<I", 0)) if self.version >= 0x72000000 else (lambda: struct.pack("<H", 0))
        out = bytearray([COLMETADATA]) + struct.pack("<H", len(columns))
        for name, kind in columns:
            out += user_type() + struct.pack("<H", 0x0001)  # nullable
            if kind == INTN:
                out += bytes([INTN, 4])
            elif kind == BITN:
                out += bytes([BITN, 1])
            elif kind == DATETIMN:
                out += bytes([DATETIMN, 8])
            else:
                out += bytes([NVARCHAR]) + struct.pack("<H", 8000) + COLLATION
            out += b_varchar(name)
        for row in rows:
            out.append(ROW)
            for (name, kind), value in zip(columns, row):
                out += self.value(kind, value)
        return bytes(out)

    @staticmethod
    def value(kind, value):
        if kind == INTN:
            if value is None or str(value).strip() == "":
                return bytes([0])
            return bytes([4]) + struct.pack("<i", int(value))
        if kind == BITN:
            if value is None or str(value).strip() == "":
                return bytes([0])
            text = str(value).strip().lower()
            on = text == "true" or (text.lstrip("-").isdigit() and int(text) != 0)
            return bytes([1, 1 if on else 0])
        if kind == DATETIMN:
            moment = datetime_value(value)
            if moment is None:
                return bytes([0])
            days = (moment.date() - datetime.date(1900, 1, 1)).days
            seconds = moment.hour * 3600 + moment.minute * 60 + moment.second
            return bytes([8]) + struct.pack("<iI", days, seconds * 300)
        if value is None:
            return struct.pack("<H", 0xFFFF)
        data = ucs2(str(value))
        return struct.pack("<H", len(data)) + data

    # The conversation.

    def handle(self):
        try:
            while True:
                kind, payload = self.read_message()
                if kind == PRELOGIN:
                    self.prelogin(payload)
                elif kind == LOGIN7:
                    if not self.login(payload):
                        return
                elif kind == SQL_BATCH:
                    if not self.batch(payload):
                        return
                elif kind == RPC:
                    if not self.rpc(payload):
                        return
                elif kind == TRANSACTION_MANAGER:
                    self.transaction_request(payload)
                elif kind == ATTENTION:
                    self.send(self.done(DONE_ATTN))
                else:
                    self.send(self.error(50000, "The test server does not answer requests of type %d." % kind)
                              + self.done(DONE_ERROR))
        except (ConnectionError, OSError):
            pass
        finally:
            if self.conn is not None:
                if self.conn.in_transaction:
                    self.conn.rollback()
                self.conn.close()

    def prelogin(self, payload):
        options = {}
        i = 0
        while i < len(payload) and payload[i] != 0xFF:
            token, offset, length = struct.unpack(">BHH", payload[i:i + 5])
            options[token] = payload[offset:offset + length]
            i += 5
        requested = options.get(1, b"\x02")[0]
        self.recorder.write(event="prelogin", session=self.session, encryption=requested)
        # 0: the login only, 1: everything, 2: not supported, 3: required.
        if self.options.encryption == "none":
            answer = 2
        elif self.options.encryption == "required":
            answer = 1 if requested == 1 else 3
        else:
            answer = 1 if requested == 1 else 0
        values = [
            (0, bytes([0x0F, 0x00, 0x07, 0xD0, 0x00, 0x00])),  # version 15.0.2000
            (1, bytes([answer])),
            (2, b"\x00"),
            (3, b""),
            (4, b"\x00"),
        ]
        offset = len(values) * 5 + 1
        head, body = b"", b""
        for token, data in values:
            head += struct.pack(">BHH", token, offset + len(body), len(data))
            body += data
        self.send(head + b"\xFF" + body)
        if answer != 2 and requested != 2:
            self.handshake()
            self.login_only = answer == 0 and requested == 0

    def handshake(self):
        self.incoming, self.outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls = self.server.tls_context().wrap_bio(self.incoming, self.outgoing, server_side=True)
        while True:
            try:
                tls.do_handshake()
                break
            except ssl.SSLWantReadError:
                out = self.outgoing.read()
                if out:
                    self.send(out, PRELOGIN)
                _, payload = self.read_message()
                self.incoming.write(payload)
        out = self.outgoing.read()
        if out:
            self.send(out, PRELOGIN)
        self.tls = tls

    def login(self, payload):
        self.version = struct.unpack("<I", payload[4:8])[0]
        requested_size = struct.unpack("<I", payload[8:12])[0]

        def field(position, scrambled=False):
            offset, length = struct.unpack("<HH", payload[position:position + 4])
            data = bytearray(payload[offset:offset + length * 2])
            if scrambled:
                for j, b in enumerate(data):
                    b ^= 0xA5
                    data[j] = ((b << 4) & 0xF0) | (b >> 4)
            return bytes(data).decode("utf-16-le", errors="surrogatepass")

        user, password, database = field(40), field(44, True), field(68)
        self.recorder.write(event="login", session=self.session, user=user, password=password,
                            database=database, server=field(52), tds_version="0x%08X" % self.version,
                            encrypted=self.tls is not None)
        if self.login_only:
            self.tls = None
        refusal = None
        if self.options.refuse_login:
            number, _, text = self.options.refuse_login.partition(":")
            refusal = (int(number), text)
        elif self.options.login and "%s:%s" % (user, password) not in self.options.login:
            refusal = (18456, "Login failed for user '%s'." % user)
        if refusal:
            self.send(self.error(refusal[0], refusal[1], severity=14) + self.done(DONE_ERROR, command=0))
            return False
        self.conn = self.server.database.connect()
        if requested_size in (512, 4096, 8192, 16384, 32767):
            self.packet_size = requested_size
        name = database or "master"
        ack_body = bytes([1]) + struct.pack(">I", self.version) + b_varchar("Microsoft SQL Server") \
            + bytes([15, 0, 0x07, 0xD0])
        tokens = self.envchange(1, b_varchar(name), b_varchar("master")) \
            + self.envchange(7, bytes([5]) + COLLATION, bytes([0])) \
            + self.envchange(2, b_varchar("us_english"), b_varchar("")) \
            + bytes([LOGINACK]) + struct.pack("<H", len(ack_body)) + ack_body \
            + self.envchange(4, b_varchar(str(self.packet_size)), b_varchar(str(self.packet_size))) \
            + self.done(command=0)
        self.send(tokens)
        return True

    def skip_headers(self, payload):
        if self.version >= 0x72000000 and len(payload) >= 4:
            total = struct.unpack("<I", payload[:4])[0]
            if 4 <= total <= len(payload):
                return payload[total:]
        return payload

    def batch(self, payload):
        text = self.skip_headers(payload).decode("utf-16-le", errors="surrogatepass")
        answer = self.statement(text, "batch")
        if answer is None:
            return False
        tokens, failed, count = answer
        status = DONE_ERROR if failed else (DONE_COUNT if count is not None else DONE_FINAL)
        self.send(tokens + self.done(status, count or 0))
        return True

    def statement(self, text, via):
        """(tokens without the done, failed, row count or None) for one
        statement, or None when the connection was dropped at it."""
        for prefix in self.options.drop_at or []:
            if text.strip().lower().startswith(prefix.lower()):
                self.recorder.write(event="dropped", session=self.session, text=text,
                                    transaction=self.transaction)
                self.request.shutdown(socket.SHUT_RDWR)
                return None
        self.recorder.write(event="batch", session=self.session, text=text, transaction=self.transaction,
                            via=via, encrypted=self.tls is not None)
        try:
            for rule in self.options.fail_on or []:
                prefix, number, message = parse_failure(rule)
                if text.strip().lower().startswith(prefix.lower()):
                    raise Failure(number, message)
            columns, result = self.server.database.run(self.conn, text)
        except Failure as failure:
            return self.error(failure.number, failure.text), True, None
        if columns is None:
            return b"", False, (result if result >= 0 else None)
        return self.result_set(columns, result), False, len(result)

    def rpc(self, payload):
        body = self.skip_headers(payload)
        name_length = struct.unpack("<H", body[:2])[0]
        if name_length == 0xFFFF:
            procedure = struct.unpack("<H", body[2:4])[0]
            at = 4
        else:
            procedure = body[2:2 + name_length * 2].decode("utf-16-le")
            at = 2 + name_length * 2
        at += 2  # option flags
        parameters = []
        while at < len(body):
            value, at = read_parameter(body, at)
            parameters.append(value)
        handle = None
        text = None
        if procedure == SP_EXECUTESQL:
            text = parameters[0]
        elif procedure == SP_CURSOROPEN:  # the driver's settings at connect
            text = parameters[1]
        elif procedure in (SP_PREPEXEC, SP_PREPARE):
            handle = self.server.next_handle()
            self.prepared[handle] = parameters[2]
            if procedure == SP_PREPEXEC:
                text = parameters[2]
        elif procedure == SP_EXECUTE:
            text = self.prepared.get(parameters[0], "")
        elif procedure == SP_UNPREPARE:
            self.prepared.pop(parameters[0], None)
        else:
            text = "exec %s %s" % (procedure, parameters)
        tokens, failed, count = b"", False, None
        if text is not None:
            answer = self.statement(text, "rpc")
            if answer is None:
                return False
            tokens, failed, count = answer
            status = DONE_ERROR if failed else (DONE_COUNT if count is not None else DONE_FINAL)
            tokens += bytes([DONEINPROC]) + struct.pack("<HH", status | DONE_MORE, 0xC1) + self.row_count(count or 0)
        tokens += bytes([RETURNSTATUS]) + struct.pack("<i", 1 if failed else 0)
        if handle is not None:
            user_type = struct.pack("<I", 0) if self.version >= 0x72000000 else struct.pack("<H", 0)
            tokens += bytes([RETURNVALUE]) + struct.pack("<H", 0) + b_varchar("@handle") + bytes([1]) \
                + user_type + struct.pack("<H", 0x0001) + bytes([INTN, 4, 4]) + struct.pack("<i", handle)
        tokens += bytes([DONEPROC]) + struct.pack("<HH", DONE_ERROR if failed else DONE_FINAL, 0xE0) \
            + self.row_count(0)
        self.send(tokens)
        return True

    def begin(self):
        with Session.number_lock:
            Session.last_transaction += 1
            self.transaction = Session.last_transaction
        self.conn.execute("BEGIN")
        self.recorder.write(event="begin", session=self.session, transaction=self.transaction)
        return self.transaction_change(8, self.transaction, True)

    def end(self, commit):
        if self.transaction is None:
            return b""
        finished = self.transaction
        self.conn.execute("COMMIT" if commit else "ROLLBACK")
        self.recorder.write(event="commit" if commit else "rollback", session=self.session, transaction=finished)
        self.transaction = None
        return self.transaction_change(9 if commit else 10, finished, False)

    def transaction_request(self, payload):
        body = self.skip_headers(payload)
        request = struct.unpack("<H", body[:2])[0]
        tokens = b""
        try:
            if request == 5:  # begin
                tokens = self.begin()
            elif request in (7, 8):  # commit, rollback
                name_length = body[2]
                flags_at = 3 + name_length * 2
                begin_again = len(body) > flags_at and body[flags_at] & 0x01
                tokens = self.end(request == 7)
                if begin_again:
                    tokens += self.begin()
            else:
                raise Failure(50000, "The test server does not answer transaction requests of type %d." % request)
        except (Failure, sqlite3.Error) as e:
            number = e.number if isinstance(e, Failure) else 50000
            self.send(self.error(number, str(e)) + self.done(DONE_ERROR, command=0))
            return
        self.send(tokens + self.done(command=0))


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    handles = 0
    handle_lock = threading.Lock()
    context = None

    def tls_context(self):
        """A TLS context on a throw-away key and certificate that openssl
        makes the first time one is needed."""
        with self.handle_lock:
            if self.context is None:
                folder = tempfile.mkdtemp(prefix="tds-test-server-")
                key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "certificate.pem")
                subprocess.run([shutil.which("openssl") or "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                "-keyout", key, "-out", certificate, "-subj", "/CN=127.0.0.1", "-days", "1"],
                               check=True, capture_output=True)
                context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                context.load_cert_chain(certificate, key)
                shutil.rmtree(folder)
                context.maximum_version = ssl.TLSVersion.TLSv1_2
                self.context = context
            return self.context

    def next_handle(self):
        with self.handle_lock:
            self.handles += 1
            return self.handles


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--database", required=True, help="the SQLite file behind the server")
    parser.add_argument("--record", required=True, help="the JSON-lines file of what was received")
    parser.add_argument("--login", action="append",
                        help="USER:PASSWORD: a login the server accepts (without any, it accepts every one)")
    parser.add_argument("--encryption", choices=["none", "offered", "required"], default="none",
                        help="none: the server cannot encrypt (the default); offered: it encrypts the login, or "
                             "everything when the client demands it; required: everything")
    parser.add_argument("--refuse-login", help="NUMBER:TEXT, the error every login is answered with")
    parser.add_argument("--fail-on", action="append",
                        help="PREFIX=NUMBER:TEXT: a batch starting with PREFIX (case ignored) fails so")
    parser.add_argument("--drop-at", action="append",
                        help="PREFIX: the connection is closed when a batch starting with it comes")
    parser.add_argument("--port-file", help="the file the port is written to, instead of standard output")
    parser.add_argument("--stop-file", help="the server ends once this file exists, instead of when its "
                                            "standard input is closed")
    options = parser.parse_args()

    server = Server(("127.0.0.1", 0), Session)
    server.options = options
    server.recorder = Recorder(options.record)
    server.database = Database(options.database)
    port = str(server.server_address[1])
    if options.port_file:
        # Written whole under another name first, so that no reader sees half of it.
        with open(options.port_file + ".partial", "w", encoding="ascii") as f:
            f.write(port + "\n")
        os.replace(options.port_file + ".partial", options.port_file)
    else:
        print(port, flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if options.stop_file:
        deadline = time.monotonic() + 600
        folder = os.path.dirname(os.path.abspath(options.stop_file))
        while not os.path.exists(options.stop_file) and os.path.isdir(folder) and time.monotonic() < deadline:
            time.sleep(0.1)
    else:
        # The test ends the server by closing its standard input.
        sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
