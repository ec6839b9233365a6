#!/usr/bin/env python3
# Validates SigMF metadata files against the schema: validate-sigmf.py SCHEMA FILE...
# Exit status 0 when every file is valid, 1 when one is not, 77 without jsonschema.
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(77)

with open(sys.argv[1], encoding="utf-8") as schema_file:
    schema = json.load(schema_file)
validator = jsonschema.Draft202012Validator(schema)
failed = False
for name in sys.argv[2:]:
    with open(name, encoding="utf-8") as meta_file:
        meta = json.load(meta_file)
    for error in validator.iter_errors(meta):
        failed = True
        place = "/".join(str(part) for part in error.absolute_path)
        print(f"{name}: {place}: {error.message}", file=sys.stderr)
sys.exit(1 if failed else 0)
