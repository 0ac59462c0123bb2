"""Arithmetic faults, seen from outside through the probe program.

The probe writes "start " (held in its output buffer), computes one step,
checks it, and writes the result with 2 decimals; "chain" does two steps.
A fault must end the run right after the step that raised it: the pending
"start " (and any earlier line) comes out first, then the report; nothing
after the fault is written. Underflow, denormal operands and inexact
results pass silently.

FORM=exception: exception report on standard error, CR LF layout, exit 1.
FORM=runtime:   run-time error report on standard output, exit = number.
FORM=lf:        exception report on standard output, LF layout, exit 1.
"""
import os
import re

from blackbox import Case, Pattern, exception_report, runtime_error

FAULTS = {
    "invalid": ("EInvalidOp", "Invalid floating point operation", 207),
    "zerodivide": ("EZeroDivide", "Floating point division by zero", 200),
    "overflow": ("EOverflow", "Floating point overflow", 205),
    "intdiv": ("EDivByZero", "Division by zero", 200),
}

START = b"start "

# (name, input, fault, output before the report)
FAULTING = [
    ("square root of a negative", b"sqrt -1 0", "invalid", START),
    ("zero by zero", b"div 0 0", "invalid", START),
    ("one by zero", b"div 1 0", "zerodivide", START),
    ("minus one by minus zero", b"div -1 -0", "zerodivide", START),
    ("product beyond the range", b"mul 1e4000 1e4000", "overflow", START),
    ("sum beyond the range", b"add 1.1e4932 1.1e4932", "overflow", START),
    ("quotient beyond the range", b"div 1e4000 1e-4000", "overflow", START),
    ("store beyond the double range", b"store 1e309 0", "overflow", START),
    # Above the midpoint between the largest double and 2^1024: rounds up.
    ("store rounding up to 2^1024", b"store 1.79769313486231581e308 0", "overflow", START),
    ("store of a negative beyond", b"store -1e400 0", "overflow", START),
    ("read beyond the range", b"read 1e4933", "overflow", START),
    ("read of a negative beyond", b"read -1.2e4932", "overflow", START),
    ("read with a long digit run", b"read 123456789012345678901234567890e4903", "overflow", START),
    # Audit: a decimal exponent of 5120 or more read as an infinity.
    ("read with an exponent of 5120", b"read 1e5120", "overflow", START),
    ("read of a negative with a long exponent", b"read -0.001e99999", "overflow", START),
    # The operands are read before "start ": the read's fault comes first.
    ("operand with an exponent of 5120", b"sub 1e5120 1", "overflow", b""),
    ("fault in the second step", b"chain 1e2000 1e2000", "overflow", START + b" 1.0E+4000\r\n"),
    ("integer division by zero", b"intdiv 7 0", "intdiv", START),
    ("integer zero by zero", b"intdiv 0 0", "intdiv", START),
]

# (name, input, output): no fault.
PASSING = [
    ("underflow to zero", b"mul 1e-4000 1e-4000", b"0.00"),
    ("inexact", b"div 2 3", b"0.67"),
    ("denormal operand", b"mul 1e-4940 2", b"0.00"),
    ("square root", b"sqrt 2 0", b"1.41"),
    ("store underflowing", b"store 1e-400 0", b"0.00"),
    ("store of a tiny negative keeps the sign", b"store -1e-400 0", b"-0.00"),
    # The double nearest 2.675 lies below it; the extended value does not.
    ("store rounds to the double", b"store 2.675 0", b"2.67"),
    ("extended keeps 2.675", b"add 2.675 0", b"2.68"),
    ("largest double", b"store 1.7976931348623157e308 0", b" 1.8E+0308"),
    ("read of a zero with an exponent of 5120", b"read 0e5120", b"0.00"),
    ("read of a negative zero with a long exponent", b"read -00.0e99999", b"-0.00"),
    ("read of a negative zero", b"read -1e-6000", b"-0.00"),
    ("largest extended read", b"read 1.18973149535723176e4932", b" 1.1E+4932"),
    ("two steps", b"chain 2 3", b"6.00\r\n18.00"),
    ("integer division", b"intdiv -7 2", b"-3"),
    ("integer division wraps", b"intdiv -2147483648 -1", b"-2147483648"),
]


def report(form, fault, module, before):
    class_name, message, number = FAULTS[fault]
    if form == "runtime":
        return {"stdout": runtime_error(number, before=before), "exit": number}
    if form == "lf":
        lf = exception_report(class_name, message, module, layout="lf")
        return {"stdout": Pattern(re.escape(before) + lf.regex), "exit": 1}
    return {"stdout": before, "stderr": exception_report(class_name, message, module), "exit": 1}


def cases(env):
    form = env.get("FORM", "exception")
    module = os.path.basename(env["executable"])
    table = []
    for name, given, fault, before in FAULTING:
        table.append(Case(name, stdin=given, **report(form, fault, module, before)))
    for name, given, answer in PASSING:
        table.append(Case(name, stdin=given, stdout=START + answer + b"\r\n"))
    return table
