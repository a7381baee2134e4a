#!/usr/bin/env python3
"""Prints the application manifest of a PE executable: the data of resource
type RT_MANIFEST (24), id 1, as Windows' loader reads it. Exits 1 when the
executable has none."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE image")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    if rsrc_rva == 0:
        sys.exit(1)  # no resources at all
    sections = []
    table = optional + optional_size
    for i in range(sections_count):
        at = table + 40 * i
        virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
        sections.append((rva, max(virtual_size, raw_size), raw))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return raw + rva - start
        sys.exit("resource outside every section")

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    for kind, target in entries(0):
        if kind != 24 or not target & 0x80000000:
            continue
        for ident, language_dir in entries(target & 0x7FFFFFFF):
            if ident != 1 or not language_dir & 0x80000000:
                continue
            for _, leaf in entries(language_dir & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                sys.stdout.write(data[offset(rva):offset(rva) + size].decode("utf-8"))
                return
    sys.exit(1)


main(sys.argv[1])
