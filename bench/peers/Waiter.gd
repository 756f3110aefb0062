# bench/peers/Waiter.gd — a coroutine that waits on a scene-tree timer again and again, like a timed
# sequence: each resume does one step of work (a wrapping counter), then waits `seconds` again.
extends Reference

var ticks = 0
var resumes = 0

func run(tree, seconds):
	while true:
		yield(tree.create_timer(seconds), "timeout")
		ticks = ticks + 1 if ticks < 600 else 0
		resumes += 1
