"""The benchmark's driver: it starts the sessions, runs the benchmark's program in them, and prints
what it measured as Markdown tables. `scripts/run-bench` is the command that runs it."""
