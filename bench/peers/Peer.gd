# bench/peers/Peer.gd — the peer's main loop for one case, chosen by the argument after "--":
#   empty | dispatch | idle-timers | due-timers | instantiate
# Run with --fixed-fps 60 so that every frame advances game time by one step whatever its real length,
# and with no frame-rate cap, so that no frame sleeps. After WARMUP frames it times MEASURED frames
# (the interval between consecutive idle calls, which covers the whole frame) and prints the median;
# "instantiate" times the 200 instance-and-add calls inside one frame instead, repeated MEASURED times.
extends SceneTree

const COUNT = 10000
const WARMUP = 60
const MEASURED = 240
const MEASURED_SLOW = 40 # due-timers: each frame takes tens of milliseconds there

var case_name = ""
var frame = 0
var last_usec = 0
var samples = []
var waiters = []
var packed = null
var made = []

func _initialize():
	# No frame cap and no low-processor sleep: a frame takes what its work takes. One physics step per
	# frame, as --fixed-fps 60 gives one game step of 1/60 s per frame.
	Engine.target_fps = 0
	Engine.iterations_per_second = 60
	OS.low_processor_usage_mode = false
	var args = OS.get_cmdline_args()
	case_name = args[args.size() - 1] if args.size() > 0 else "empty"
	match case_name:
		"dispatch":
			var script = load("res://Ticker.gd")
			for i in COUNT:
				var n = Node.new()
				n.set_script(script)
				root.add_child(n)
		"idle-timers":
			_start_waiters(1.0e6)
		"due-timers":
			# Shorter than a step: due in the next frame, every frame.
			_start_waiters(0.001)
		"instantiate":
			packed = load("res://Crate.gd").build()
		"empty":
			pass
		_:
			print("peer: unknown case ", case_name)
			quit()

func _start_waiters(seconds):
	var script = load("res://Waiter.gd")
	for i in COUNT:
		var w = script.new()
		waiters.append(w)
		w.run(self, seconds)

func _idle(_delta):
	var now = OS.get_ticks_usec()
	frame += 1
	if case_name == "instantiate":
		if frame > WARMUP / 4:
			_instantiate_once()
	elif frame > WARMUP:
		samples.append(now - last_usec)
	last_usec = now
	if samples.size() >= (MEASURED_SLOW if case_name == "due-timers" else MEASURED):
		_finish()
	return false

func _instantiate_once():
	for n in made:
		n.queue_free()
	made.clear()
	var start = OS.get_ticks_usec()
	for i in 200:
		var n = packed.instance()
		n.translation = Vector3((i % 20) * 3, 0, (i / 20) * 3)
		root.add_child(n)
		made.append(n)
	samples.append(OS.get_ticks_usec() - start)

func _finish():
	samples.sort()
	var median = samples[samples.size() / 2]
	var extra = ""
	if case_name == "due-timers" or case_name == "idle-timers":
		var resumes = 0
		for w in waiters:
			resumes += w.resumes
		extra = " resumes_per_frame %.2f" % (float(resumes) / float(frame))
	print("peer-result %s median_us %d debug_build %s version %s%s" % [case_name, median,
			str(OS.is_debug_build()), Engine.get_version_info().string, extra])
	quit()
