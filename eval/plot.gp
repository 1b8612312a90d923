# The plot of the recognition evaluation: recall and precision per
# architecture and library, one bar per scan mode. Called by scripts/eval.sh as
#   gnuplot -e "data='plot.dat'; output='recognition.png'; modes=3" eval/plot.gp
# with the data `sigeval report --plot-data` writes (a title line, then per row
# the label, the recall of each of the `modes` modes, then their precision).
set terminal pngcairo size 1100,760 font "DejaVu Sans,10" noenhanced
set output output
set style data histogram
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set grid ytics
set key outside top center horizontal
set xtics rotate by -30 left nomirror
set ylabel "percent"
set multiplot layout 2,1 title "Library functions named in statically linked mingw-w64 programs"
set title "Recall: library functions named correctly / present"
set yrange [0:100]
plot for [m=1:modes] data using (column(1+m)):xtic(1) title columnheader(1+m)
set title "Precision: names correct / names given"
set yrange [*:100]
plot for [m=1:modes] data using (column(1+modes+m)):xtic(1) title columnheader(1+modes+m)
unset multiplot
